// The windowed loop away from the front: no game time passes, audio pauses, and the game goes on
// where it was on return.
#include <gtest/gtest.h>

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

class LevelPause : public Component {
  public:
    int paused = 0;
    void Pause() { ++paused; }
    static void Describe(TypeBuilder<LevelPause>& t) {
        t.Name("LevelPause").Method("Pause", &LevelPause::Pause);
    }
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
    GameObject& manager = world.CreateObject("GameManager");
    manager.SetTag("GameManager");
    auto& level = manager.Add<LevelPause>();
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

    // Back in front: the next frame counts one frame of time, not the time away.
    EXPECT_TRUE(loop.Tick(now + frame, true));
    EXPECT_EQ(world.Time().Now(), before + frame);
    EXPECT_FALSE(static_cast<RecordingAudio&>(world.Audio()).Paused());
    for (int i = 0; i < 6; ++i) loop.Tick(now + frame * (2 + i), true);
    EXPECT_EQ(alarm.rang, 1);
}

}  // namespace
}  // namespace hw
