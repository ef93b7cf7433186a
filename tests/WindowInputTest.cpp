// The pointer, the joystick and the app's lifecycle through the real window loop: SDL events are
// put into the window's queue as a touch screen, a mouse, a window manager or a phone's system
// would send them, and each pass of the loop (RunWindowPass) handles them like the program's own.
#if HATCHWAY_HAS_WINDOW

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "GameConstants.h"
#include "Scripts/UIManager.h"
#include "app/GameLoop.h"
#include "app/WindowRun.h"
#include "engine/backends/Window.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LevelSelect.h"
#include "engine/ui/UiRect.h"

namespace hw {
namespace {

class FlushCountingStore : public MemoryStore {
  public:
    bool Flush() override {
        ++flushes;
        return true;
    }
    int flushes = 0;
};

// Counts the times the program was sent away, as a level's interface answers them.
class LevelPause : public Component {
  public:
    int paused = 0;
    void OnApplicationPause(bool away) override { paused += away; }
    static void Describe(TypeBuilder<LevelPause>& t) { t.Name("WindowInputLevelPause"); }
};

class WindowInput : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string error;
        WindowConfig config;
        config.vsync = false;
        window_ = Window::Open(config, error);
        if (!window_) GTEST_SKIP() << "no window: " << error;
        auto store = std::make_unique<FlushCountingStore>();
        store_ = store.get();
        world_.SetStore(std::move(store));
        world_.SetInputSource(window_->MakeInputSource());
        loop_.emplace(world_);
        size_ = window_->DrawableSize();
        Pass();  // whatever the window sent on opening
    }
    void TearDown() override { world_.SetInputSource(nullptr); }

    // Puts the events into the window's queue and runs one pass of the loop.
    void Pass(std::initializer_list<InjectedEvent> events = {}) {
        for (const InjectedEvent& e : events) window_->Inject(e);
        now_ += 16667;
        RunWindowPass(*window_, *loop_, world_, now_);
    }
    static InjectedEvent Finger(InjectedEvent::Kind kind, int64_t id, float x, float y) {
        InjectedEvent e{kind};
        e.finger = id;
        e.position = Vec2(x, y);
        return e;
    }
    static InjectedEvent Mouse(InjectedEvent::Kind kind, float x, float y, bool held = false) {
        InjectedEvent e{kind};
        e.position = Vec2(x, y);
        e.leftHeld = held;
        return e;
    }
    static InjectedEvent App(AppEvent app) {
        InjectedEvent e{InjectedEvent::appEvent};
        e.app = app;
        return e;
    }
    const PointerState& Pointer() { return world_.Input().pointer; }

    World world_;
    std::unique_ptr<Window> window_;
    FlushCountingStore* store_ = nullptr;
    std::optional<GameLoop> loop_;
    Vec2 size_;
    Micros now_ = 0;
};

TEST_F(WindowInput, TheFirstFingerIsThePointerUntilItLiftsEvenOutsideTheWindow) {
    using E = InjectedEvent;
    Pass({Finger(E::fingerDown, 7, 0.25f, 0.5f)});
    EXPECT_TRUE(Pointer().pressed && Pointer().held);
    EXPECT_EQ(Pointer().position, Vec2(0.25f, 0.5f) * size_);

    // A second finger neither steers nor ends the press; nor does the mouse hovering meanwhile.
    Pass({Finger(E::fingerDown, 9, 0.75f, 0.1f), Finger(E::fingerMove, 9, 0.8f, 0.2f),
          Mouse(E::mouseMove, 10, 10)});
    EXPECT_FALSE(Pointer().pressed);
    EXPECT_TRUE(Pointer().held);
    EXPECT_EQ(Pointer().position, Vec2(0.25f, 0.5f) * size_);
    Pass({Finger(E::fingerUp, 9, 0.8f, 0.2f), Finger(E::fingerMove, 7, 0.5f, 0.75f)});
    EXPECT_TRUE(Pointer().held);
    EXPECT_FALSE(Pointer().released);
    EXPECT_EQ(Pointer().position, Vec2(0.5f, 0.75f) * size_);

    // Dragged off the side and lifted there: the touch ends.
    Pass({Finger(E::fingerMove, 7, 1.2f, 0.75f), Finger(E::fingerUp, 7, 1.3f, 0.75f)});
    EXPECT_TRUE(Pointer().released);
    EXPECT_FALSE(Pointer().held);
    Pass({Mouse(E::mouseMove, 100, 200)});
    EXPECT_FALSE(Pointer().released);
    EXPECT_EQ(Pointer().position, Vec2(100, 200) * (size_ / Vec2(540, 960)));

    // The next finger down is the pointer again, whatever its id.
    Pass({Finger(E::fingerDown, 9, 0.5f, 0.5f)});
    EXPECT_TRUE(Pointer().pressed);
    EXPECT_EQ(Pointer().position, Vec2(0.5f, 0.5f) * size_);
}

TEST_F(WindowInput, TheFloatingJoystickFollowsTheFirstFinger) {
    using E = InjectedEvent;
    GameObject& canvas = world_.CreateObject("Canvas");
    canvas.Add<Canvas>();
    GameObject& pad = world_.CreateObject("Joystick", &canvas);
    auto& rect = pad.Add<UiRect>();
    rect.anchorMin = Vec2(0, 0);
    rect.anchorMax = Vec2(1, 1);
    auto& stick = pad.Add<Joystick>();
    Pass({Finger(E::fingerDown, 1, 0.5f, 0.6f)});
    EXPECT_TRUE(stick.Shown());
    // The first finger drags right; a second goes down and drags to the upper left.
    Pass({Finger(E::fingerMove, 1, 0.9f, 0.6f), Finger(E::fingerDown, 2, 0.2f, 0.3f),
          Finger(E::fingerMove, 2, 0.1f, 0.1f)});
    EXPECT_GT(stick.Horizontal(), 0.9f);
    EXPECT_NEAR(stick.Vertical(), 0, 0.01f);
    EXPECT_EQ(stick.BaseCenter(), Vec2(0.5f, 0.6f) * size_);
    Pass({Finger(E::fingerUp, 2, 0.1f, 0.1f)});
    EXPECT_GT(stick.Horizontal(), 0.9f);
    Pass({Finger(E::fingerUp, 1, 0.9f, 0.6f)});
    EXPECT_FALSE(stick.Shown());
    EXPECT_EQ(stick.Axes(), Vec2(0));
}

// A press whose release the window never sees (let go over another window, or after the system
// took the screen) ends when the game leaves the front: back in front, the hovering mouse does
// not steer.
TEST_F(WindowInput, APressEndsWhenTheGameLeavesTheFrontAndTheHoveringMouseDoesNotSteer) {
    using E = InjectedEvent;
    struct Case {
        const char* name;
        InjectedEvent press;
        std::vector<InjectedEvent> away, back;
    };
    const Case cases[] = {
        {"focus lost", Mouse(E::mouseDown, 200, 400), {{E::focusLost}}, {{E::focusGained}}},
        {"minimised", Mouse(E::mouseDown, 200, 400), {{E::minimised}}, {{E::restored}}},
        {"background",
         Finger(E::fingerDown, 3, 0.4f, 0.4f),
         {App(AppEvent::willEnterBackground), App(AppEvent::didEnterBackground)},
         {App(AppEvent::didEnterForeground)}},
        // The button let go outside while the window kept its focus: the next move says so.
        {"released unseen", Mouse(E::mouseDown, 200, 400), {Mouse(E::mouseMove, 20, 30)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pass({c.press});
        ASSERT_TRUE(Pointer().held);
        for (const InjectedEvent& e : c.away) window_->Inject(e);
        Pass();
        // The press ends with one release, seen in the first frame that runs.
        bool released = Pointer().released;
        for (const InjectedEvent& e : c.back) window_->Inject(e);
        Pass({Mouse(E::mouseMove, 300, 100)});
        EXPECT_FALSE(Pointer().held);
        released = released || Pointer().released;
        Pass({Mouse(E::mouseMove, 320, 120)});
        EXPECT_FALSE(Pointer().held);
        released = released || Pointer().released;
        EXPECT_TRUE(released);
        EXPECT_EQ(Pointer().position, Vec2(320, 120) * (size_ / Vec2(540, 960)));
        Pass();
        EXPECT_FALSE(Pointer().released);
    }
}

TEST_F(WindowInput, BackgroundPausesTheLevelAndItsAudioAndPutsTheSettingsOnDisk) {
    auto& level = world_.CreateObject("Level").Add<LevelPause>();
    WatchLifecycle(*window_, world_);

    for (int i = 0; i < 3; ++i) Pass();
    const Micros time = world_.Time().Now();
    // The handler runs as the event is sent, before any pass of the loop: the settings are on
    // disk even if the system suspends the app right away.
    window_->Inject(App(AppEvent::willEnterBackground));
    EXPECT_EQ(store_->flushes, 1);
    window_->Inject(App(AppEvent::didEnterBackground));
    for (int i = 0; i < 5; ++i) Pass();
    EXPECT_EQ(world_.Time().Now(), time);
    EXPECT_TRUE(static_cast<RecordingAudio&>(world_.Audio()).Paused());
    EXPECT_EQ(level.paused, 1);
    EXPECT_EQ(store_->flushes, 2);  // and again by the loop
    EXPECT_TRUE(loop_->Paused());

    Pass({App(AppEvent::didEnterForeground)});
    EXPECT_FALSE(loop_->Paused());
    EXPECT_FALSE(static_cast<RecordingAudio&>(world_.Audio()).Paused());
    EXPECT_EQ(world_.Time().Now(), time + 16667);  // one frame: the time away did not count

    // Away and back between two passes (a phone suspends the loop meanwhile): still paused
    // once, so the level's pause panel shows on return.
    Pass({App(AppEvent::willEnterBackground), App(AppEvent::didEnterBackground),
          App(AppEvent::didEnterForeground)});
    EXPECT_EQ(level.paused, 2);
    EXPECT_FALSE(static_cast<RecordingAudio&>(world_.Audio()).Paused());

    // Ending: the settings go to disk and the loop is told to close.
    const int flushes = store_->flushes;
    Pass({App(AppEvent::terminating)});
    EXPECT_GE(store_->flushes, flushes + 2);  // at once and by the loop
    EXPECT_TRUE(window_->CloseRequested());
}

// Played by a person, a picture that does not change is drawn once; a change, or the window
// exposed again, draws anew.
TEST_F(WindowInput, AStillPictureIsNotDrawnAgainUntilItChangesOrIsExposed) {
    class Renders : public Renderer {
      public:
        explicit Renders(Window& w) : window(w) {}
        void Render(World& world) override { window.Draw(world); }
        Window& window;
    };
    world_.SetRenderer(std::make_unique<Renders>(*window_));
    window_->SetSkipUnchangedFrames(true);
    GameObject& canvas = world_.CreateObject("Canvas");
    canvas.Add<Canvas>();
    GameObject& panel = world_.CreateObject("Panel", &canvas);
    panel.Add<UiRect>().size = Vec2(200, 100);
    panel.Add<Image>();
    auto passShown = [&](std::initializer_list<InjectedEvent> events = {}) {
        const uint64_t before = window_->FramesShown();
        Pass(events);
        window_->Present();
        return window_->FramesShown() - before;
    };
    EXPECT_EQ(passShown(), 1u);  // the first frame after switching on is always drawn
    for (int i = 0; i < 5; ++i) EXPECT_EQ(passShown(), 0u);
    panel.Get<UiRect>()->position = Vec2(10, 0);
    EXPECT_EQ(passShown(), 1u);
    EXPECT_EQ(passShown(), 0u);
    EXPECT_EQ(passShown({InjectedEvent{InjectedEvent::exposed}}), 1u);
    EXPECT_EQ(passShown(), 0u);
    window_->SetSkipUnchangedFrames(false);
    EXPECT_EQ(passShown(), 1u);
    EXPECT_EQ(passShown(), 1u);
    world_.SetRenderer(nullptr);
}

// In level 1 the level's own pause shows: back from the background, its pause panel pops up and
// game time stops until the player resumes.
TEST_F(WindowInput, BackFromTheBackgroundLevelOneShowsItsPausePanel) {
    SceneErrors errors;
    RegisterScenes(world_, Assets::Of(world_), errors);
    InstallPhysics(world_);
    ASSERT_TRUE(world_.LoadSceneNow(BuildIndex::kFirstLevel));
    for (int i = 0; i < 30; ++i) Pass();
    auto* ui = world_.FindWithTag("GameManager")->Get<UIManager>();
    ASSERT_TRUE(ui && ui->pausePanel.Get());
    EXPECT_FALSE(ui->pausePanel.Get()->ActiveSelf());
    Pass({App(AppEvent::willEnterBackground), App(AppEvent::didEnterBackground)});
    Pass({App(AppEvent::didEnterForeground)});
    for (int i = 0; i < 60; ++i) Pass();
    EXPECT_TRUE(ui->pausePanel.Get()->ActiveSelf());
    EXPECT_EQ(world_.Time().TimeScale(), 0.0);
    ui->Resume();
    EXPECT_EQ(world_.Time().TimeScale(), 1.0);
}

// A player with a mouse: the start scene opens the main menu, a click on PLAY opens the level
// select, a click on level 1's button opens level 1, each through the real window loop.
TEST_F(WindowInput, MouseClicksLeadFromTheStartSceneIntoLevelOne) {
    SceneErrors errors;
    RegisterScenes(world_, Assets::Of(world_), errors);
    InstallPhysics(world_);
    world_.GetStore().SetInt("UserAge", 10);  // no age screen over the menu
    world_.SetScreenSize(size_);
    ASSERT_TRUE(world_.LoadSceneNow(BuildIndex::kStart));
    auto click = [&](Vec2 at) {
        Pass({Mouse(InjectedEvent::mouseMove, at.x, at.y)});
        Pass({Mouse(InjectedEvent::mouseDown, at.x, at.y)});
        Pass({Mouse(InjectedEvent::mouseUp, at.x, at.y)});
    };
    auto passUntil = [&](int scene) {
        for (int i = 0; i < 120 && world_.ActiveSceneIndex() != scene; ++i) Pass();
        return world_.ActiveSceneIndex() == scene;
    };
    ASSERT_TRUE(passUntil(1)) << "the start scene opens the main menu";
    GameObject* play = world_.FindByName("PlayButton");
    ASSERT_NE(play, nullptr);
    click(play->Get<UiRect>()->Rect().Center());
    ASSERT_TRUE(passUntil(2)) << "PLAY opens the level select";
    GameObject* levels = world_.FindByName("Levels");
    ASSERT_NE(levels, nullptr);
    const std::vector<LevelButton> buttons = levels->Get<LevelSelect>()->Buttons();
    ASSERT_FALSE(buttons.empty());
    EXPECT_EQ(buttons[0].levelNumber, 1);
    click(buttons[0].rect.Center());
    EXPECT_TRUE(passUntil(3)) << "level 1's button opens level 1";
}

}  // namespace
}  // namespace hw

#endif
