// The windowed loop away from the front: no game time passes, audio pauses, and the game goes on
// where it was on return; frames paced to the display.
#include <gtest/gtest.h>

#include "app/FramePacer.h"
#include "app/GameLoop.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace hw {
namespace {

class Alarm : public Component {
  public:
    int rang = 0;
    void Ring() { ++rang; }
    static void Describe(TypeBuilder<Alarm>& t) { t.Name("Alarm").Method("Ring", &Alarm::Ring); }
};

// Answers the program being sent away and brought back, as a level's interface does.
class LevelPause : public Component {
  public:
    int paused = 0;
    int resumed = 0;
    void OnApplicationPause(bool away) override { ++(away ? paused : resumed); }
    static void Describe(TypeBuilder<LevelPause>& t) { t.Name("LevelPause"); }
};

class CountingRenderer : public Renderer {
  public:
    void Render(World&) override { ++draws; }
    int draws = 0;
};

TEST(WindowLoop, LosingFocusStopsGameTimePausesAudioAndOpensThePausePanel) {
    World world;
    auto renderer = std::make_unique<CountingRenderer>();
    CountingRenderer* counting = renderer.get();
    world.SetRenderer(std::move(renderer));
    auto& alarm = world.CreateObject("Alarm").Add<Alarm>();
    auto& level = world.CreateObject("Level").Add<LevelPause>();
    GameObject& hidden = world.CreateObject("Hidden");
    auto& hiddenLevel = hidden.Add<LevelPause>();
    hidden.SetActive(false);
    alarm.Invoke("Ring", 0.1);
    GameLoop loop(world);
    const Micros frame = 16667;
    Micros now = 0;
    for (int i = 0; i < 4; ++i, now += frame) loop.Tick(now, true);
    const Micros before = world.Time().Now();
    const int64_t framesBefore = world.Time().FrameCount();
    EXPECT_GT(before, 0);

    // Ten seconds in the background: redrawn, but not a microsecond of game time.
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(loop.Tick(now += 100000, false));
    EXPECT_EQ(world.Time().Now(), before);
    EXPECT_EQ(world.Time().FrameCount(), framesBefore);
    EXPECT_EQ(alarm.rang, 0);
    EXPECT_TRUE(static_cast<RecordingAudio&>(world.Audio()).Paused());
    EXPECT_GE(counting->draws, 100 + 4);
    EXPECT_EQ(level.paused, 1);  // once, on leaving
    EXPECT_EQ(level.resumed, 0);

    // Back in front: the next frame counts one frame of time, not the time away.
    EXPECT_TRUE(loop.Tick(now + frame, true));
    EXPECT_EQ(world.Time().Now(), before + frame);
    EXPECT_FALSE(static_cast<RecordingAudio&>(world.Audio()).Paused());
    EXPECT_EQ(level.resumed, 1);
    for (int i = 0; i < 6; ++i) loop.Tick(now + frame * (2 + i), true);
    EXPECT_EQ(alarm.rang, 1);
    EXPECT_EQ(level.paused + level.resumed, 2);
    // A component on an inactive object is not told.
    EXPECT_EQ(hiddenLevel.paused + hiddenLevel.resumed, 0);
}

// A loop whose frames take `busy` microseconds to make and show (`start` for the first five, as
// start-up does): how long the pacer holds each frame in the end.
TEST(WindowLoop, FramesAreHeldToTheDisplayRateUnlessVsyncWaits) {
    struct Case {
        const char* name;
        int rate;
        bool vsync;
        Micros start, busy;
        Micros wait;
    };
    const Micros period = 16666, quicker = period * 4 / 5;
    const Case cases[] = {
        {"no vsync, fast frames: capped at 60", 60, false, 2000, 2000, period - 2000},
        {"no vsync, slow frames: not held", 60, false, 25000, 25000, 0},
        {"vsync that waits: nothing added", 60, true, 16667, 16667, 0},
        {"vsync accepted but not waiting: capped", 60, true, 3000, 3000, period - 3000},
        {"the same after a slow start", 60, true, 200000, 3000, period - 3000},
        {"no cap", 0, false, 1000, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer(c.rate, c.vsync);
        Micros now = 0, wait = 0;
        for (int i = 0; i < 100; ++i) {
            now += i < 5 ? c.start : c.busy;
            wait = pacer.After(now);
            now += wait;
        }
        EXPECT_EQ(wait, c.wait);
    }
    // Vsync that waits, then frames that show nothing new and so do not swap: they are held to
    // a quarter above the display's rate instead of spinning.
    FramePacer pacer(60, true);
    Micros now = 0, wait = 0;
    for (int i = 0; i < 100; ++i) {
        now += i < 40 ? 16667 : 100;
        wait = pacer.After(now);
        now += wait;
    }
    EXPECT_TRUE(pacer.TrustsVsync());
    EXPECT_EQ(wait, quicker - 100);
}

}  // namespace
}  // namespace hw
