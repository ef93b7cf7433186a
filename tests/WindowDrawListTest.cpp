// What the renderer is asked to draw, gathered from a tiny scene without any graphics library.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/ViewFrustum.h"

namespace hw {
namespace {

MeshRenderer& AddMesh(GameObject& o, MeshShape shape, const char* material, Vec3 size = Vec3(1)) {
    auto& m = o.Add<MeshRenderer>();
    m.mesh = shape;
    m.material = Material{material};
    m.size = size;
    return m;
}

TEST(WindowDrawList, GathersVisibleMeshesWithColoursTransformsOutlinesAndShadows) {
    World world;
    MaterialLibrary::Of(world).Set("red", {Vec4(1, 0, 0, 1)});
    MaterialLibrary::Of(world).Set("Default", {Vec4(0.5f, 0.5f, 0.5f, 1)});
    GameObject& ground = world.CreateObject("Ground");
    AddMesh(ground, MeshShape::plane, "green", Vec3(20, 1, 20));
    GameObject& egg = world.CreateObject("Egg");
    egg.SetPosition(Vec3(2, 0.5f, 3));
    AddMesh(egg, MeshShape::sphere, "red").center = Vec3(0, 0.25f, 0);
    egg.Add<Outline>().color = Vec4(0, 0, 0, 1);
    GameObject& holder = world.CreateObject("Holder", &egg);  // outlined through its parent
    AddMesh(holder, MeshShape::cylinder, "no-such-material", Vec3(1, 0.2f, 1));
    GameObject& hidden = world.CreateObject("Hidden");
    AddMesh(hidden, MeshShape::box, "red");
    hidden.SetActive(false);
    GameObject& off = world.CreateObject("Off");
    AddMesh(off, MeshShape::box, "red").enabled = false;

    DrawList list;
    BuildDrawList(world, list);
    EXPECT_EQ(list.MeshCount(), 3u);
    ASSERT_EQ(list.meshes[static_cast<int>(MeshShape::sphere)].size(), 1u);
    const MeshInstance& sphere = list.meshes[static_cast<int>(MeshShape::sphere)][0];
    EXPECT_EQ(sphere.color, Vec4(1, 0, 0, 1));
    EXPECT_EQ(Vec3(sphere.model[3]), Vec3(2, 0.75f, 3));  // object position plus the mesh centre
    EXPECT_EQ(list.meshes[static_cast<int>(MeshShape::cylinder)][0].color,
              Vec4(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(list.outlines[static_cast<int>(MeshShape::sphere)].size(), 1u);
    EXPECT_EQ(list.outlines[static_cast<int>(MeshShape::cylinder)].size(), 1u);
    EXPECT_TRUE(list.outlines[static_cast<int>(MeshShape::plane)].empty());
    // The shell of the outline is wider than the mesh by the width on each side.
    EXPECT_NEAR(glm::length(Vec3(list.outlines[static_cast<int>(MeshShape::sphere)][0].model[0])),
                1 + 2 * egg.Get<Outline>()->width, 1e-5f);
    // Both meshes of the egg cast a blob on the ground below them; the ground casts none.
    ASSERT_EQ(list.shadows.size(), 2u);
    EXPECT_NEAR(list.shadows[0].center.x, 2, 1e-5f);
    EXPECT_NEAR(list.shadows[0].center.y, 0, 0.05f);
    EXPECT_GT(list.shadows[0].strength, 0);

    egg.Get<Outline>()->enabled = false;
    egg.SetPosition(Vec3(30, 0.5f, 3));  // off the ground: no surface to catch a shadow
    BuildDrawList(world, list);
    EXPECT_TRUE(list.outlines[static_cast<int>(MeshShape::sphere)].empty());
    EXPECT_TRUE(list.shadows.empty());
}

// The list keeps no stale state: models switched on and off under a parent come and go, a
// renamed or redefined material shows its new colour, and a child's own outline, even switched
// off, keeps its parent's outline from covering it.
TEST(WindowDrawList, FollowsActivationMaterialChangesAndTheNearestOutline) {
    World world;
    auto& materials = MaterialLibrary::Of(world);
    materials.Set("red", {Vec4(1, 0, 0, 1)});
    materials.Set("blue", {Vec4(0, 0, 1, 1)});
    GameObject& egg = world.CreateObject("Egg");
    MeshRenderer& shell = AddMesh(egg, MeshShape::sphere, "red");
    GameObject& model = world.CreateObject("Chick", &egg);
    model.SetActive(false);  // inactive before its renderer exists: never created
    AddMesh(model, MeshShape::capsule, "red");
    GameObject& holder = world.CreateObject("Holder", &egg);
    GameObject& nest = world.CreateObject("Nest", &holder);
    AddMesh(nest, MeshShape::cylinder, "red");
    nest.Add<Outline>().enabled = false;
    egg.Add<Outline>();
    auto count = [](const DrawList& l, MeshShape s) {
        return l.meshes[static_cast<int>(s)].size();
    };
    auto outlines = [](const DrawList& l, MeshShape s) {
        return l.outlines[static_cast<int>(s)].size();
    };

    DrawList list;
    BuildDrawList(world, list);
    EXPECT_EQ(count(list, MeshShape::capsule), 0u);
    EXPECT_EQ(count(list, MeshShape::cylinder), 1u);
    EXPECT_EQ(outlines(list, MeshShape::sphere), 1u);
    EXPECT_EQ(outlines(list, MeshShape::cylinder), 0u);  // the nest's own outline is off

    model.SetActive(true);
    holder.SetActive(false);
    shell.material = Material{"blue"};
    BuildDrawList(world, list);
    EXPECT_EQ(count(list, MeshShape::capsule), 1u);
    EXPECT_EQ(outlines(list, MeshShape::capsule), 1u);  // covered by the egg's outline
    EXPECT_EQ(count(list, MeshShape::cylinder), 0u);
    EXPECT_EQ(list.meshes[static_cast<int>(MeshShape::sphere)][0].color, Vec4(0, 0, 1, 1));

    materials.Set("blue", {Vec4(0, 0.5f, 1, 1)});
    model.SetActive(false);
    holder.SetActive(true);
    BuildDrawList(world, list);
    EXPECT_EQ(list.meshes[static_cast<int>(MeshShape::sphere)][0].color, Vec4(0, 0.5f, 1, 1));
    EXPECT_EQ(count(list, MeshShape::capsule), 0u);
    EXPECT_EQ(count(list, MeshShape::cylinder), 1u);
}

TEST(WindowDrawList, ParticlesShowOnlyWhileTheEffectPlays) {
    World world;
    GameObject& o = world.CreateObject("Burst");
    auto& effect = o.Add<ParticleEffect>();
    effect.count = 12;
    effect.duration = 0.5f;
    DrawList list;
    BuildDrawList(world, list);
    EXPECT_TRUE(list.particles.empty());
    effect.Play();
    world.Frame(100000);
    BuildDrawList(world, list);
    ASSERT_EQ(list.particles.size(), 12u);
    EXPECT_GT(glm::distance(list.particles[0].position, o.Position()), 0.0f);  // spreading out
    for (int i = 0; i < 5; ++i) world.Frame(100000);
    BuildDrawList(world, list);
    EXPECT_TRUE(list.particles.empty());
}

// The list is gathered from the meshes alive now, and only from the world asked for: a mesh
// removed from the middle leaves the others in place, and a second world's meshes stay out.
TEST(WindowDrawList, GathersOnlyTheLiveMeshesOfItsOwnWorld) {
    World world, other;
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 4; ++i) {
        boxes.push_back(&world.CreateObject("Box"));
        boxes.back()->SetPosition(Vec3(static_cast<float>(i), 0, 0));
        AddMesh(*boxes.back(), MeshShape::box, "red");
    }
    AddMesh(other.CreateObject("Elsewhere"), MeshShape::box, "red");
    world.Destroy(*boxes[1]);
    world.Frame(16667);
    {
        World gone;  // made and dropped: its meshes leave the list with it
        AddMesh(gone.CreateObject("Gone"), MeshShape::box, "red");
    }

    DrawList list;
    BuildDrawList(world, list);
    std::vector<float> xs;
    for (const MeshInstance& m : list.meshes[static_cast<int>(MeshShape::box)])
        xs.push_back(m.model[3].x);
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{0, 2, 3}));
    BuildDrawList(other, list);
    EXPECT_EQ(list.MeshCount(), 1u);
}

// Renderers keep their models between frames: each way a model can change since the last list
// shows in the next one, however far up the tree the move was made.
TEST(WindowDrawList, CachedModelsFollowEveryMoveAndChange) {
    World world;
    GameObject& top = world.CreateObject("Top");
    GameObject* parent = &top;
    for (int i = 0; i < 4; ++i) parent = &world.CreateObject("Link", parent);  // deeper than kept
    GameObject& egg = world.CreateObject("Egg", parent);
    MeshRenderer& mesh = AddMesh(egg, MeshShape::sphere, "red");
    GameObject& other = world.CreateObject("Other");
    other.SetPosition(Vec3(0, 0, 50));
    DrawList list;
    auto centre = [&] {
        BuildDrawList(world, list);
        return Vec3(list.meshes[static_cast<int>(MeshShape::sphere)].at(0).model[3]);
    };
    EXPECT_EQ(centre(), Vec3(0));
    EXPECT_EQ(centre(), Vec3(0));  // nothing moved
    const struct {
        const char* what;
        std::function<void()> change;
        Vec3 expected;
    } cases[] = {
        {"the object", [&] { egg.SetLocalPosition(Vec3(1, 0, 0)); }, Vec3(1, 0, 0)},
        {"the top of a deep tree", [&] { top.SetPosition(Vec3(0, 2, 0)); }, Vec3(1, 2, 0)},
        {"the parent", [&] { egg.Parent()->SetLocalScale(Vec3(2)); }, Vec3(2, 2, 0)},
        {"the mesh's centre", [&] { mesh.center = Vec3(0, 0, 1); }, Vec3(2, 2, 2)},
        {"a new parent", [&] { egg.SetParent(&other, false); }, Vec3(1, 0, 51)},
        {"the new parent", [&] { other.SetPosition(Vec3(0, 0, 60)); }, Vec3(1, 0, 61)},
        {"the old parent, no longer one", [&] { top.SetPosition(Vec3(9)); }, Vec3(1, 0, 61)},
        {"the object while its mesh is off",
         [&] {
             mesh.enabled = false;
             BuildDrawList(world, list);
             egg.SetLocalPosition(Vec3(2, 0, 0));
             BuildDrawList(world, list);
             mesh.enabled = true;
         },
         Vec3(2, 0, 61)},
        {"the parent while the object is inactive",
         [&] {
             egg.SetActive(false);
             BuildDrawList(world, list);
             other.SetPosition(Vec3(0, 0, 70));
             BuildDrawList(world, list);
             egg.SetActive(true);
         },
         Vec3(2, 0, 71)},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_EQ(centre(), c.expected) << "after moving " << c.what;
    }
    mesh.size = Vec3(4);
    BuildDrawList(world, list);
    EXPECT_NEAR(glm::length(Vec3(list.meshes[static_cast<int>(MeshShape::sphere)][0].model[0])), 4,
                1e-5f);
}

// An outline that comes or goes changes which meshes below it are covered.
TEST(WindowDrawList, OutlinesAddedOrRemovedCoverTheMeshesBelowThem) {
    World world;
    GameObject& egg = world.CreateObject("Egg");
    GameObject& nest = world.CreateObject("Nest", &egg);
    AddMesh(nest, MeshShape::cylinder, "red");
    DrawList list;
    auto outlined = [&] {
        BuildDrawList(world, list);
        return list.outlines[static_cast<int>(MeshShape::cylinder)].size();
    };
    EXPECT_EQ(outlined(), 0u);
    Outline& outer = egg.Add<Outline>();
    EXPECT_EQ(outlined(), 1u);
    Outline& own = nest.Add<Outline>();
    own.enabled = false;
    EXPECT_EQ(outlined(), 0u);  // the nest's own outline, switched off, shadows the egg's
    world.Destroy(own);
    world.Frame(16667);
    EXPECT_EQ(outlined(), 1u);
    world.Destroy(outer);
    world.Frame(16667);
    EXPECT_EQ(outlined(), 0u);
}

// With a view, meshes out of it are left out, but an object just out of it still drops the
// blob that may show in it.
TEST(WindowDrawList, AViewLeavesOutMeshesOutsideItButNotTheirShadows) {
    World world;
    GameObject& ground = world.CreateObject("Ground");
    AddMesh(ground, MeshShape::plane, "green", Vec3(200, 1, 200));
    GameObject& seen = world.CreateObject("Seen");
    seen.SetPosition(Vec3(0, 1, 0));
    AddMesh(seen, MeshShape::sphere, "red");
    GameObject& edge = world.CreateObject("Edge");  // just past the right edge
    edge.SetPosition(Vec3(7, 1, 0));
    AddMesh(edge, MeshShape::sphere, "red");
    GameObject& far = world.CreateObject("Far");
    far.SetPosition(Vec3(-60, 1, 0));
    AddMesh(far, MeshShape::sphere, "red");
    // Looking down -z from 10 units away, 60 degrees across: x within about 5.8 at z = 0.
    const Mat4 viewProj = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f) *
                          glm::lookAt(Vec3(0, 1, 10), Vec3(0, 1, 0), Vec3(0, 1, 0));
    const ViewFrustum view = ViewFrustum::FromViewProjection(viewProj);
    DrawList list;
    BuildDrawList(world, list, &view);
    const auto& spheres = list.meshes[static_cast<int>(MeshShape::sphere)];
    ASSERT_EQ(spheres.size(), 1u);
    EXPECT_EQ(spheres[0].object, &seen);
    EXPECT_EQ(list.meshes[static_cast<int>(MeshShape::plane)].size(), 1u);
    std::vector<float> xs;
    for (const ShadowBlob& s : list.shadows) xs.push_back(s.center.x);
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{0, 7}));
}

}  // namespace
}  // namespace hw
