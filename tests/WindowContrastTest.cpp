// What the run tells the player by colour is told by lightness too: in the real renderer (an
// offscreen window), members within the range and beyond it, the range doorways that widen and
// narrow it (and each one's sign on its panel) and the heat meter's calm and hot zones stand at
// least 3:1 apart in luminance contrast, with normal vision and as a player with protanopia or
// deuteranopia sees them. The scene is a small one built of the game's own prefabs and materials,
// the members coloured by the game's own pick-up.
#if HATCHWAY_HAS_WINDOW

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "Scripts/PickUpObjScript.h"
#include "engine/backends/Window.h"
#include "engine/core/World.h"
#include "engine/physics/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UiRect.h"
#include "tests/ColourVision.h"
#include "tests/TestFolder.h"

namespace hw {
namespace {

using test::Contrast;
using test::LinearRgb;
using test::Vision;

// The level's camera over its track, a group whose range is 2.5 with four eggs lying about, a
// widening and a narrowing doorway side by side ahead, and the heat meter on a canvas.
constexpr const char* kScene = R"({
  "materials": {"track": {"color": [0.93, 0.85, 0.68, 1]}},
  "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 9, -8], "rotation": [40, 0, 0],
     "components": {"Camera": {"fieldOfView": 60}}},
    {"name": "Ground", "position": [0, -0.5, 20],
     "components": {"MeshRenderer": {"mesh": "box", "size": [12, 1, 60], "material": "track"}}},
    {"name": "Player", "tag": "Player",
     "components": {"PlayerManager": {"destroyThreshold": 2.5, "pickUpObjDestroyDelay": 100}},
     "children": [{"name": "Body"}]},
    {"prefab": "Egg", "name": "Egg", "position": [4, 0, 20], "repeat": {"count": 4, "step": [0, 0, 2]}},
    {"prefab": "GrowDoorway", "position": [2.5, 0, 10]},
    {"prefab": "ShrinkDoorway", "position": [-2.5, 0, 10]},
    {"name": "Canvas", "components": {"Canvas": {"referenceWidth": 540}},
     "children": [{"prefab": "HeatMeter"}]}
  ]
})";

class Contrasts : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        WindowConfig config;
        config.vsync = false;
        std::string error;
        window_ = Window::Open(config, error);
        if (!window_) GTEST_SKIP() << "no GL context: " << error;
        world_.SetScreenSize(window_->DrawableSize());
        InstallPhysics(world_);
        SceneErrors errors;
        ASSERT_TRUE(LoadSceneText(world_, kScene, "contrast.json", Assets::Of(world_), errors))
            << (errors.empty() ? "" : errors.front().Format());
        // The eggs join the group one by one, in a line ahead of it: the first two within the
        // range, the other two beyond it.
        std::vector<PickUpObjScript*> eggs;
        for (GameObject* root : world_.Roots())
            if (auto* egg = root->Get<PickUpObjScript>()) eggs.push_back(egg);
        ASSERT_EQ(eggs.size(), 4u);
        for (PickUpObjScript* egg : eggs) egg->AssignToPlayer();
        window_->Draw(world_);
        pixels_ = window_->ReadPixels();
        window_->SaveScreenshot(test::TestFile("contrast.png"));
    }

    // The object at a path of names from a root ("Canvas/HeatMeter/Cool").
    GameObject& Find(const std::string& path) {
        std::vector<GameObject*> level = world_.Roots();
        GameObject* found = nullptr;
        for (size_t from = 0; from <= path.size();) {
            const size_t to = std::min(path.find('/', from), path.size());
            found = nullptr;
            for (GameObject* o : level)
                if (o->Name() == path.substr(from, to - from)) found = o;
            if (!found) break;
            level.assign(found->Children().begin(), found->Children().end());
            from = to + 1;
        }
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }

    // The mean linear colour of the 5 x 5 pixels around a screen point.
    LinearRgb Around(Vec2 p) {
        const Vec2 size = world_.ScreenSize();
        LinearRgb sum{};
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const auto x = static_cast<size_t>(std::clamp(p.x + dx, 0.0f, size.x - 1));
                const auto y = static_cast<size_t>(std::clamp(p.y + dy, 0.0f, size.y - 1));
                const size_t i = (y * static_cast<size_t>(size.x) + x) * 3;
                const LinearRgb c = test::FromSrgb(pixels_[i], pixels_[i + 1], pixels_[i + 2]);
                for (size_t k = 0; k < 3; ++k) sum[k] += c[k] / 25;
            }
        return sum;
    }

    // Around the screen point where a world point shows.
    LinearRgb AroundWorld(Vec3 at) {
        const Vec3 screen = Camera::Main(world_)->WorldToScreenPoint(at);
        return Around(Vec2(screen));
    }

    // Around a point of the heat meter's ring, `degrees` along it from where the needle rests.
    LinearRgb OnTheRing(float degrees) {
        const UiRect& ring = *Find("Canvas/HeatMeter/Cool").Get<UiRect>();
        const ScreenRect rect = ring.Rect();
        // The ring's band lies between 0.3 and 0.5 of its size from its middle; it starts 135
        // degrees anticlockwise from the top and runs clockwise.
        const float radius = 0.4f * rect.Size().x;
        const float turn = (135 - degrees) * 3.14159265f / 180;
        return Around(rect.min + 0.5f * rect.Size() +
                      radius * Vec2(-std::sin(turn), -std::cos(turn)));
    }

    World world_;
    std::unique_ptr<Window> window_;
    std::vector<unsigned char> pixels_;
};

// Each pair of states that the run shows by colour, 3:1 apart for every vision.
void ExpectApart(const char* what, const LinearRgb& a, const LinearRgb& b) {
    for (Vision v : {Vision::normal, Vision::protanopia, Vision::deuteranopia})
        EXPECT_GE(Contrast(a, b, v), 3.0) << what << ", " << test::NameOf(v);
}

TEST_F(Contrasts, InAndOutOfRangeMembersDoorwaysSignsAndHeatZonesStandApartInLightness) {
    // The middle of each egg's shell, where the light falls on all of them alike.
    std::vector<LinearRgb> members;
    for (GameObject* member : Find("Player").Children())
        if (member->Get<PickUpObjScript>())
            members.push_back(AroundWorld(member->Position() + Vec3(0, 0.42f, 0)));
    ASSERT_EQ(members.size(), 4u);
    ExpectApart("the last member within the range and the first beyond it", members[1], members[2]);
    ExpectApart("the first member and the last", members[0], members[3]);

    // A doorway's panel beside its sign, and the sign's bar.
    const auto panel = [&](const char* doorway) {
        return AroundWorld(Find(doorway).Position() + Vec3(-0.9f, 0.6f, -0.03f));
    };
    const auto sign = [&](const char* doorway) {
        return AroundWorld(Find(doorway).Position() + Vec3(0.3f, 1.2f, -0.08f));
    };
    ExpectApart("the widening and the narrowing doorway's panels", panel("GrowDoorway"),
                panel("ShrinkDoorway"));
    ExpectApart("the plus on its panel", sign("GrowDoorway"), panel("GrowDoorway"));
    ExpectApart("the minus on its panel", sign("ShrinkDoorway"), panel("ShrinkDoorway"));

    // The meter's zones: calm up to 90 degrees, warm to 150 (the range's edge), hot beyond.
    const LinearRgb calm = OnTheRing(45), warm = OnTheRing(120), hot = OnTheRing(210);
    ExpectApart("the heat meter's calm and hot zones", calm, hot);
    // The warm zone is a step between them, lighter than the hot and darker than the calm.
    for (Vision v : {Vision::normal, Vision::protanopia, Vision::deuteranopia}) {
        const double c = test::Luminance(test::Seen(calm, v)),
                     w = test::Luminance(test::Seen(warm, v)),
                     h = test::Luminance(test::Seen(hot, v));
        EXPECT_TRUE(c > w && w > h) << test::NameOf(v) << ": " << c << " " << w << " " << h;
    }
}

}  // namespace
}  // namespace hw

#endif
