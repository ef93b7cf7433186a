// The windowed loop away from the front: no game time passes, audio pauses, and the game goes on
// where it was on return. Also the synthesised effect clips.
#include <gtest/gtest.h>

#include "app/GameLoop.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/render/EffectClips.h"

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

TEST(WindowLoop, EffectClipsAreShortDistinctAndInRange) {
    const auto clips = SynthesizeEffectClips(22050);
    ASSERT_EQ(EffectClipNames().size(), 11u);
    std::vector<size_t> lengths;
    for (const std::string& name : EffectClipNames()) {
        auto it = clips.find(name);
        ASSERT_NE(it, clips.end()) << name;
        const auto& s = it->second;
        EXPECT_GT(s.size(), 22050u / 50) << name;  // longer than 20 ms
        EXPECT_LT(s.size(), 22050u * 2) << name;   // shorter than 2 s
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.1f) << name;
        EXPECT_LE(peak, 1.0f) << name;
    }
    // No two clips are the same sound.
    for (auto a = clips.begin(); a != clips.end(); ++a)
        for (auto b = std::next(a); b != clips.end(); ++b) EXPECT_NE(a->second, b->second);
}

}  // namespace
}  // namespace hw
