// Ray casts against layers and shapes, and the main camera's projections.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/ScreenOverlay.h"

namespace hw {
namespace {

class Rays : public ::testing::Test {
  protected:
    Rays() { InstallPhysics(world); }
    GameObject& Box(const char* name, Vec3 at, Vec3 size, int layer) {
        GameObject& o = world.CreateObject(name);
        o.SetLocalPosition(at);
        o.SetLayer(layer);
        o.Add<BoxCollider>().size = size;
        return o;
    }
    World world;
};

// The steering ray: a long ground box on "Ground" under a crate on "Default" and a trigger.
TEST_F(Rays, HitsOnlyTheMaskedLayers) {
    const int ground = world.LayerIndex("Ground");
    Box("ground", {0, -0.5f, 1300}, {20, 1, 2600}, ground);
    Box("crate", {1200, 1, 2000}, {2, 2, 2}, 0);  // far along the track
    GameObject& crate = *world.FindByName("crate");
    crate.SetLocalPosition({0, 1, 2000});
    GameObject& zone = world.CreateObject("zone");
    zone.SetLocalPosition({0, 5, 2000});
    auto& trigger = zone.Add<SphereCollider>();
    trigger.radius = 1;
    trigger.isTrigger = true;

    const Ray down{{0.25f, 10, 2000}, {0, -1, 0}};
    RaycastHit hit;
    ASSERT_TRUE(Raycast(world, down, 100, LayerMask(world, {"Ground"}), hit));
    EXPECT_EQ(&hit.collider->Object(), world.FindByName("ground"));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 0.25f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 2000.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);

    ASSERT_TRUE(Raycast(world, down, 100, LayerMask(world, {"Default"}), hit));
    EXPECT_EQ(&hit.collider->Object(), &zone);  // triggers answer rays too
    EXPECT_NEAR(hit.distance, 5 - std::sqrt(1 - 0.25f * 0.25f), 1e-4f);
    ASSERT_TRUE(Raycast(world, down, 100, LayerMask(world, {"Default", "Ground"}), hit));
    EXPECT_EQ(&hit.collider->Object(), &zone);

    EXPECT_FALSE(Raycast(world, down, 9.5f, LayerMask(world, {"Ground"}), hit));  // too short
    EXPECT_FALSE(Raycast(world, down, 100, LayerMask(world, {"NoSuchLayer"}), hit));
    const Ray up{{0, 10, 2000}, {0, 1, 0}};
    EXPECT_FALSE(Raycast(world, up, 100, ~0u, hit));
}

// A ray sees a collider where its object is now, also on a moved child, and every shape kind.
TEST_F(Rays, HitsShapesWhereTheyAre) {
    GameObject& group = world.CreateObject("group");
    GameObject& child = world.CreateObject("child", &group);
    child.SetLocalPosition({0, 0, 3});
    auto& capsule = child.Add<CapsuleCollider>();
    capsule.radius = 0.5f;
    capsule.height = 3;
    capsule.center = {0, 1, 0};
    group.SetLocalPosition({2, 0, 0});
    RaycastHit hit;
    // Across the capsule's side at the height of its core.
    ASSERT_TRUE(Raycast(world, {{-10, 1, 3}, {1, 0, 0}}, 100, ~0u, hit));
    EXPECT_NEAR(hit.point.x, 1.5f, 1e-4f);
    // Down onto its upper cap: the full height of 3 is centred 1 above the object.
    ASSERT_TRUE(Raycast(world, {{2, 10, 3}, {0, -1, 0}}, 100, ~0u, hit));
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-4f);
    group.SetLocalEulerAngles({0, 0, 90});  // lay the capsule down: its core now runs along -x
    ASSERT_TRUE(Raycast(world, {{2, 10, 3}, {0, -1, 0}}, 100, ~0u, hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
}

// A body of several colliders none on the layers a cast looks for is passed by, and is looked at
// again once one of them moves to such a layer, or a collider on one joins it.
TEST_F(Rays, FindsABodyOnceItHoldsTheLayerLookedFor) {
    const int ground = world.LayerIndex("Ground");
    GameObject& course = world.CreateObject("course");
    GameObject* tiles[3];
    for (int i = 0; i < 3; ++i) {
        tiles[i] = &world.CreateObject("tile", &course);
        tiles[i]->SetLocalPosition({4.0f * static_cast<float>(i), 0, 0});
        tiles[i]->Add<BoxCollider>().size = {2, 1, 2};
    }
    const uint32_t mask = LayerMask(world, {"Ground"});
    auto down = [](float x) { return Ray{{x, 10, 0}, {0, -1, 0}}; };
    RaycastHit hit;
    EXPECT_FALSE(Raycast(world, down(4), 100, mask, hit));
    ASSERT_TRUE(Raycast(world, down(4), 100, ~0u, hit));
    EXPECT_EQ(&hit.collider->Object(), tiles[1]);

    tiles[1]->SetLayer(ground);
    ASSERT_TRUE(Raycast(world, down(4), 100, mask, hit));
    EXPECT_EQ(&hit.collider->Object(), tiles[1]);
    EXPECT_FALSE(Raycast(world, down(8), 100, mask, hit));  // the others stay on theirs
    tiles[1]->SetLayer(0);
    GameObject& late = world.CreateObject("late", &course);
    late.SetLayer(ground);
    late.SetLocalPosition({12, 0, 0});
    EXPECT_FALSE(Raycast(world, down(4), 100, mask, hit));

    // No layer changes between that cast and the join.
    late.Add<BoxCollider>().size = {2, 1, 2};
    ASSERT_TRUE(Raycast(world, down(12), 100, mask, hit));
    EXPECT_EQ(&hit.collider->Object(), &late);
}

// A ray that starts inside a volume does not hit it: it hits what lies beyond, a wall behind the
// volume or a second volume that overlaps it (entered while the ray is still inside the first).
TEST_F(Rays, StartingInsideAVolumeHitsTheNextOne) {
    Box("wall", {0, 0, 10}, {20, 4, 1}, 0);  // its face towards the rays at z = 9.5
    GameObject& ball = world.CreateObject("ball");
    ball.SetLocalPosition({-5, 0, 0});
    ball.Add<SphereCollider>().radius = 1;
    GameObject& pill = world.CreateObject("pill");
    pill.SetLocalPosition({5, 0, 0});
    auto& capsule = pill.Add<CapsuleCollider>();
    capsule.radius = 0.5f;
    capsule.height = 3;
    Box("crate", {0, 0, 0}, {2, 2, 2}, 0).Get<BoxCollider>()->isTrigger = true;
    GameObject& bump = world.CreateObject("bump");  // overlaps the crate's far side
    bump.SetLocalPosition({0, 0, 1.5f});
    bump.Add<SphereCollider>().radius = 1;

    const struct {
        float x;
        const char* hits;
        float distance;
    } lanes[] = {{-5, "wall", 9.5f}, {0, "bump", 0.5f}, {5, "wall", 9.5f}};
    for (const auto& lane : lanes) {
        SCOPED_TRACE(lane.x);
        RaycastHit hit;
        ASSERT_TRUE(Raycast(world, {{lane.x, 0, 0}, {0, 0, 1}}, 100, ~0u, hit));
        EXPECT_EQ(hit.collider->Object().Name(), lane.hits);
        EXPECT_NEAR(hit.distance, lane.distance, 1e-4f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
        // Backwards nothing lies beyond the volume the ray starts in.
        EXPECT_FALSE(Raycast(world, {{lane.x, 0, 0}, {0, 0, -1}}, 100, ~0u, hit));
    }
}

class CameraView : public ::testing::Test {
  protected:
    CameraView() {
        InstallPhysics(world);
        world.SetScreenSize({540, 960});
        GameObject& o = world.CreateObject("camera");
        o.SetTag("MainCamera");
        o.SetLocalPosition({0, 10, -8});
        o.SetLocalEulerAngles({40, 0, 0});  // looks forward and down
        camera = &o.Add<Camera>();
    }
    World world;
    Camera* camera = nullptr;
};

TEST_F(CameraView, MainCameraIsTheTaggedOneElseTheFirstActive) {
    GameObject& other = world.CreateObject("other");
    Camera& second = other.Add<Camera>();
    EXPECT_EQ(Camera::Main(world), camera);
    camera->Object().SetTag("Untagged");
    EXPECT_EQ(Camera::Main(world), camera);  // the first active one
    camera->Object().SetActive(false);
    EXPECT_EQ(Camera::Main(world), &second);
    other.SetTag("MainCamera");
    camera->Object().SetActive(true);
    EXPECT_EQ(Camera::Main(world), &second);
}

// World to screen and the screen ray agree: the ray through a screen point passes through the
// world points that project onto it, and the view's centre looks along the camera's forward.
// With a banner's strip kept at the bottom, the view fills the screen above it: its centre is
// that part's centre and what it shows there is what a screen of that size would show.
TEST_F(CameraView, WorldToScreenAndScreenRayAgree) {
    float strip = 0;
    ScreenOverlay::Of(world).Add([](Vec2, std::vector<UiItem>&) {},
                                 [&strip](Vec2) { return strip; });
    const Vec3 forward = camera->Object().Rotation() * Vec3(0, 0, 1);
    const Vec3 ahead = camera->Object().Position() + forward * 10.0f;
    Vec3 seenWithoutStrip;
    for (const float kept : {0.0f, 150.0f}) {
        strip = kept;
        const Vec2 centre(270, 0.5f * (960 - kept));
        for (Vec2 p : {centre, Vec2(0, 0), Vec2(540, 960), Vec2(100, 800), Vec2(500, 30)}) {
            const Ray ray = camera->ScreenPointToRay(p);
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            for (float t : {1.0f, 10.0f, 100.0f}) {
                const Vec3 s = camera->WorldToScreenPoint(ray.origin + ray.direction * t);
                EXPECT_NEAR(s.x, p.x, 0.01f);
                EXPECT_NEAR(s.y, p.y, 0.01f);
            }
        }
        EXPECT_NEAR(glm::dot(camera->ScreenPointToRay(centre).direction, forward), 1.0f, 1e-5f);
        // World right is screen right, world up (in front of the camera) is screen up.
        EXPECT_GT(camera->WorldToScreenPoint(ahead + Vec3(1, 0, 0)).x, 270);
        EXPECT_LT(camera->WorldToScreenPoint(ahead + Vec3(0, 1, 0)).y, centre.y);
        EXPECT_NEAR(camera->WorldToScreenPoint(ahead).z, 10.0f, 1e-4f);
        if (kept == 0) seenWithoutStrip = camera->WorldToScreenPoint(ahead + Vec3(2, 1, 0));
    }
    // The same point on a screen 810 pixels high, without a strip.
    strip = 0;
    world.SetScreenSize(Vec2(540, 810));
    const Vec3 shorter = camera->WorldToScreenPoint(ahead + Vec3(2, 1, 0));
    strip = 150;
    world.SetScreenSize(Vec2(540, 960));
    const Vec3 kept = camera->WorldToScreenPoint(ahead + Vec3(2, 1, 0));
    EXPECT_NEAR(kept.x, shorter.x, 0.01f);
    EXPECT_NEAR(kept.y, shorter.y, 0.01f);
    EXPECT_NE(kept.y, seenWithoutStrip.y);
}

// The steering ray of the run: from the main camera through the finger onto the ground.
TEST_F(CameraView, ScreenRayFindsTheGroundUnderTheFinger) {
    GameObject& ground = world.CreateObject("ground");
    ground.SetLayer(world.LayerIndex("Ground"));
    ground.SetLocalPosition({0, -0.5f, 0});
    ground.Add<BoxCollider>().size = {20, 1, 200};
    const Vec3 target(1.5f, 0, 6);
    const Vec3 s = camera->WorldToScreenPoint(target);
    RaycastHit hit;
    ASSERT_TRUE(Raycast(world, camera->ScreenPointToRay({s.x, s.y}), 100,
                        LayerMask(world, {"Ground"}), hit));
    EXPECT_NEAR(hit.point.x, target.x, 1e-3f);
    EXPECT_NEAR(hit.point.z, target.z, 1e-3f);
}

}  // namespace
}  // namespace hw
