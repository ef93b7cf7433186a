/*
 * Drives the age screen over simulated ad networks and checks what a confirmed age leaves behind:
 * the "UserAge" entry in the store, the count of AdMob starts and the gate's active flag.
 * GateScene loads the ads facade and the AgeGate prefab into one world; the tests then either set
 * the slider and call Confirm directly, or queue taps in FingerScript and let frames play them. A
 * stored age must be there before the scene loads, because the gate acts on it at creation.
 */
#include <gtest/gtest.h>

#include <deque>

#include "AdsTestSupport.h"
#include "MultiplePluginAds/Age.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRect.h"

namespace {

// The age screen over the ads facade (AdMob on), as a front-end scene holds them.
struct GateScene {
    // The order matters: the stored age and the simulated networks are in place before the scene
    // loads, since a gate that finds an age starts the ads while it is being created.
    explicit GateScene(std::optional<int> storedAge, bool disableAdsOnChild = false) {
        world.GetLog().SetEcho(false);
        if (storedAge) world.GetStore().SetInt("UserAge", *storedAge);
        sim = &hw::AdSimulation::Install(world, {});
        hw::SceneErrors errors;
        // The facade's entry, then the gate's.
        std::string scene =
            adstest::AdsSceneText({.admob = true, .disableAdsOnChild = disableAdsOnChild});
        // The entry goes in front of the last two characters, which have to be the brackets
        // closing the object list and the scene; a trailing line break in the facade's text would
        // break the JSON.
        scene.insert(scene.size() - 2, R"(, {"prefab": "AgeGate"})");
        EXPECT_TRUE(hw::LoadSceneText(world, scene, "menu.json", hw::Assets::Of(world), errors))
            << (errors.empty() ? "" : errors.front().Format());
        // Null when an age was stored, as the gate is then already gone.
        gate = world.FindByName("AgeGate");
    }
    // The prefab's parts are reached by position: under child 0, the age text is child 1, the
    // slider child 2 and the confirm button child 3.
    hw::Slider& Slider() { return *gate->Child(0)->Child(2)->Get<hw::Slider>(); }
    hw::Text& AgeText() { return *gate->Child(0)->Child(1)->Get<hw::Text>(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(16667);
    }

    hw::World world;
    hw::AdSimulation* sim = nullptr;
    hw::GameObject* gate = nullptr;
};

TEST(AdsAgeGate, ConfirmStoresTheTruncatedAgeStartsTheAdsAndHidesTheScreen) {
    struct Case {
        float value;
        bool wholeNumbers;
        const char* text;  // what the screen shows after the slider moved
        std::optional<int> stored;
    };
    for (const Case& c : {Case{20, true, "20", 20}, Case{12.9f, false, "12.9", 12},
                          Case{0.5f, false, "0.5", 0}, Case{0, false, "0", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        GateScene scene(std::nullopt);
        ASSERT_NE(scene.gate, nullptr);
        scene.Frames(1);
        EXPECT_EQ(scene.AgeText().text, "18") << "the scene's text until the slider moves";
        scene.Slider().wholeNumbers = c.wholeNumbers;
        scene.Slider().minValue = 0;
        scene.Slider().SetValue(c.value);
        EXPECT_EQ(scene.AgeText().text, c.text);
        scene.gate->Get<Age>()->Confirm();
        const hw::Store& store = scene.world.GetStore();
        // GetInt gives 0 both for a stored 0 and for no entry, so HasKey is what tells the slider
        // at 0.5 (stored as 0) from the slider at 0 (nothing stored, screen still up).
        EXPECT_EQ(store.HasKey("UserAge"), c.stored.has_value());
        EXPECT_EQ(store.GetInt("UserAge"), c.stored.value_or(0));
        EXPECT_EQ(scene.gate->ActiveSelf(), !c.stored) << "hidden once confirmed";
        EXPECT_EQ(scene.sim->Record().admobInitializations, c.stored ? 1 : 0);
    }
}

TEST(AdsAgeGate, AChildConfirmedUnderTheChildRuleStartsNoNetwork) {
    GateScene scene(std::nullopt, true);
    scene.Frames(1);
    scene.Slider().wholeNumbers = false;
    scene.Slider().SetValue(12.9f);
    scene.gate->Get<Age>()->Confirm();
    // 12.9 is cut to 12 and stored although no network starts: the rule holds back the ads, not
    // the answer.
    EXPECT_EQ(scene.world.GetStore().GetInt("UserAge"), 12);
    EXPECT_EQ(scene.sim->Record().admobInitializations, 0);
    EXPECT_FALSE(scene.gate->ActiveSelf());
}

TEST(AdsAgeGate, OnceAnAgeIsStoredTheGateStartsTheAdsAndGoesUnseen) {
    GateScene scene(30);
    EXPECT_EQ(scene.sim->Record().admobInitializations, 1) << "at creation";
    EXPECT_EQ(scene.world.FindByName("AgeGate"), nullptr) << "never shown";
    std::vector<hw::UiItem> items;
    hw::BuildUiDrawList(scene.world, items);
    for (const auto& item : items) EXPECT_NE(item.text, "How old are you?");
    scene.Frames(1);
    EXPECT_TRUE(scene.world.Roots().size() == 1) << "only the facade is left";
}

// A finger on the screen, one state per frame.
class FingerScript : public hw::InputSource {
  public:
    void Poll(hw::InputState& state, int64_t, hw::Micros) override {
        if (steps.empty()) return;
        state.pointer = steps.front();
        steps.pop_front();
    }
    // A press on one frame and its release on the next, so a tap needs two frames to play out.
    void Tap(hw::Vec2 at) {
        steps.push_back({true, true, false, at});
        steps.push_back({false, false, true, at});
    }
    std::deque<hw::PointerState> steps;
};

TEST(AdsAgeGate, PlayedWithAFingerTheSliderMovesInWholeYearsAndConfirmStoresTheAge) {
    GateScene scene(std::nullopt);
    auto input = std::make_unique<FingerScript>();
    FingerScript& finger = *input;
    scene.world.SetInputSource(std::move(input));
    scene.Frames(1);
    const hw::ScreenRect slider = scene.Slider().Object().Get<hw::UiRect>()->Rect();
    const hw::Vec2 at(slider.min.x + 0.3f * slider.Size().x, slider.Center().y);
    finger.Tap(at);
    scene.Frames(2);
    const float value = scene.Slider().value;
    EXPECT_EQ(value, std::round(value)) << "whole steps";
    EXPECT_EQ(scene.AgeText().text, std::to_string(static_cast<int>(value)));
    const hw::ScreenRect button = scene.gate->Child(0)->Child(3)->Get<hw::UiRect>()->Rect();
    finger.Tap(button.Center());
    scene.Frames(2);
    EXPECT_EQ(scene.world.GetStore().GetInt("UserAge"), static_cast<int>(value));
    EXPECT_FALSE(scene.gate->ActiveSelf());
}

}  // namespace

namespace {

TEST(AdsAgeGate, ATapOnConfirmDoesNotReachTheMenuButtonUnderIt) {
    GateScene scene(std::nullopt);
    hw::SceneErrors errors;
    // Play is stretched over the whole screen, so it lies under the confirm button and also under
    // the point tapped at the end.
    ASSERT_TRUE(hw::LoadSceneText(scene.world, R"({"objects": [{"name": "Menu",
        "components": {"Canvas": {}}, "children": [{"name": "Play", "components": {
          "UiRect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
          "Button": {}}}]}]})",
                                  "menu.json", hw::Assets::Of(scene.world), errors));
    int plays = 0;
    const hw::Subscription listening =
        scene.world.FindByName("Play")->Get<hw::Button>()->onClick.Add([&] { ++plays; });
    auto input = std::make_unique<FingerScript>();
    FingerScript& finger = *input;
    scene.world.SetInputSource(std::move(input));
    scene.Frames(1);
    finger.Tap(scene.gate->Child(0)->Child(3)->Get<hw::UiRect>()->Rect().Center());
    scene.Frames(2);
    EXPECT_FALSE(scene.gate->ActiveSelf()) << "confirmed";
    EXPECT_EQ(plays, 0);
    // Without this second tap, the count of 0 above could also come from a button that does not
    // work at all.
    finger.Tap(hw::Vec2(10, 10));  // the gate is gone: the menu takes taps again
    scene.Frames(2);
    EXPECT_EQ(plays, 1);
}

}  // namespace
