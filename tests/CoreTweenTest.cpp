// Tweens in game time: easings, each kind of value, kill, pause, the newest tween winning, and
// targets that disappear.
#include <gtest/gtest.h>

#include "tests/CoreProbe.h"

namespace hw::test {
namespace {

using Tweens = CoreTest;

// Expected fractions of the way, not of the time: OutQuad at a quarter is 1 - 0.75 * 0.75 =
// 0.4375, and InOutQuad there is 2 * 0.25 * 0.25 = 0.125.
struct EaseCase {
    Ease ease;
    float quarter, half;  // eased progress at a quarter and at half of the duration
};

TEST_F(Tweens, EachEasingShapesTheWayAndEndsExactlyOnTheTarget) {
    const EaseCase cases[] = {
        {Ease::Linear, 0.25f, 0.5f},
        {Ease::OutQuad, 0.4375f, 0.75f},
        {Ease::InOutQuad, 0.125f, 0.5f},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        GameObject& o = world.CreateObject("o");
        // Y and z start at values of their own, so the final comparison also shows that MoveX
        // leaves them alone.
        o.SetPosition({0, 1, 2});
        int completed = 0;
        // A frame is 0.02 seconds of game time, so this tween takes four: one frame is a quarter
        // of the duration and two are half.
        world.Tweens().MoveX(o, 8, 0.08).SetEase(c.ease).OnComplete([&] { ++completed; });
        Frames(1);
        EXPECT_FLOAT_EQ(o.Position().x, 8 * c.quarter);
        Frames(1);
        EXPECT_FLOAT_EQ(o.Position().x, 8 * c.half);
        Frames(2);
        EXPECT_EQ(o.Position(), Vec3(8, 1, 2));
        EXPECT_EQ(completed, 1);
        // Two frames past the end show that the completion action isn't called again.
        Frames(2);
        EXPECT_EQ(completed, 1);
        world.Destroy(o);
    }
    EXPECT_EQ(Evaluate(Ease::OutQuad, 0), 0.0f);
    EXPECT_EQ(Evaluate(Ease::OutQuad, 1), 1.0f);
}

TEST_F(Tweens, EveryKindOfValueReachesItsTarget) {
    GameObject& parent = world.CreateObject("parent");
    // The parent stands away from the origin so that world and local targets give different
    // results for its children.
    parent.SetPosition({0, 0, 100});
    GameObject& mover = world.CreateObject("mover", &parent);
    GameObject& local = world.CreateObject("local", &parent);
    GameObject& jumper = world.CreateObject("jumper");
    GameObject& turner = world.CreateObject("turner");
    // From 10 to 350 degrees the short way is 20 degrees backwards through zero, so the angle
    // should read 5 after a quarter, 0 at half and -10 at the end.
    turner.SetLocalEulerAngles({0, 10, 0});
    GameObject& grower = world.CreateObject("grower");
    GameObject& stretcher = world.CreateObject("stretcher");
    stretcher.SetLocalScale({2, 1, 3});
    float fill = 1;
    auto& tw = world.Tweens();
    tw.Move(mover, {1, 2, 3}, 0.4);
    // Axis 1 is y. The target is local here, while the Move above aims at a world position in
    // spite of the parent.
    tw.MoveAxis(local, 1, 5, 0.4, TweenSystem::Space::Local);
    // Two arcs of height 2 share the 0.4 seconds, so each lasts ten frames and peaks after five.
    // Linear easing keeps progress equal to elapsed time, on which the checks at a quarter and at
    // half rely.
    tw.Jump(jumper, {4, 0, 0}, 2, 2, 0.4).SetEase(Ease::Linear);
    tw.Rotate(turner, {0, 350, 0}, 0.4).SetEase(Ease::Linear);
    tw.Scale(grower, 3, 0.4);
    tw.Scale(stretcher, Vec3(1, 4, 0.5f), 0.4);
    // The tween reaches the number only through the getter and setter; the object passed first is
    // what it belongs to. The captured local must outlive the tween.
    tw.Float(
        grower, [&] { return fill; }, [&](float v) { fill = v; }, 0, 0.4);

    Frames(5);  // a quarter of the jump: the top of the first arc, half-way round the turn
    EXPECT_NEAR(jumper.Position().x, 1, 1e-4f);
    EXPECT_NEAR(jumper.Position().y, 2, 1e-4f);
    EXPECT_NEAR(turner.EulerAngles().y, 5, 1e-3f);  // the short way, not through 180
    Frames(5);
    EXPECT_NEAR(jumper.Position().y, 0, 1e-4f);  // landed between the two arcs
    EXPECT_NEAR(turner.EulerAngles().y, 0, 1e-3f);
    // Twenty frames in all make the full 0.4 seconds, so no tween may be left active.
    Frames(10);
    EXPECT_EQ(world.Tweens().ActiveCount(), 0u);
    EXPECT_EQ(mover.Position(), Vec3(1, 2, 3));
    EXPECT_EQ(local.LocalPosition(), Vec3(0, 5, 0));
    EXPECT_EQ(local.Position(), Vec3(0, 5, 100));
    EXPECT_EQ(jumper.Position(), Vec3(4, 0, 0));
    // The angle reads -10 although the target was given as 350: both name the same direction.
    EXPECT_NEAR(turner.EulerAngles().y, -10, 1e-3f);
    EXPECT_EQ(grower.LocalScale(), Vec3(3));
    EXPECT_EQ(stretcher.LocalScale(), Vec3(1, 4, 0.5f));
    EXPECT_EQ(fill, 0.0f);
}

TEST_F(Tweens, KillStopsWithoutCompletingAndPauseHoldsUntilPlay) {
    GameObject& killed = world.CreateObject("killed");
    GameObject& paused = world.CreateObject("paused");
    bool killedCompleted = false;
    int pausedCompleted = 0;
    TweenHandle k = world.Tweens().MoveX(killed, 10, 0.1).SetEase(Ease::Linear).OnComplete([&] {
        killedCompleted = true;
    });
    TweenHandle p = world.Tweens().MoveX(paused, 10, 0.1).SetEase(Ease::Linear).OnComplete([&] {
        ++pausedCompleted;
    });
    // Two frames are 0.04 of 0.1 seconds, which puts both objects at 4 of 10.
    Frames(2);
    k.Kill();
    p.Pause();
    // A paused tween still counts as active and only stops playing, whereas a killed one is no
    // longer active at all.
    EXPECT_FALSE(k.IsActive());
    EXPECT_TRUE(p.IsActive());
    EXPECT_FALSE(p.IsPlaying());
    // Ten frames are twice the whole duration, so a tween that was still running would have
    // reached 10 by now.
    Frames(10);
    EXPECT_FLOAT_EQ(killed.Position().x, 4);
    EXPECT_FLOAT_EQ(paused.Position().x, 4);
    EXPECT_FALSE(killedCompleted);
    EXPECT_TRUE(p.IsActive());
    p.Play();
    // The time spent paused doesn't count: play goes on from 4, reaches 8 after two more frames
    // and completes on the fifth played frame.
    Frames(2);
    EXPECT_FLOAT_EQ(paused.Position().x, 8);
    Frames(1);
    EXPECT_FLOAT_EQ(paused.Position().x, 10);
    EXPECT_EQ(pausedCompleted, 1);
    EXPECT_FALSE(p.IsActive());
    // Handles of finished tweens, and empty ones, are harmless.
    k.Kill();
    p.Pause();
    TweenHandle().Kill();
    EXPECT_FALSE(TweenHandle().IsActive());
}

TEST_F(Tweens, PauseAllHoldsEveryTweenOfOneTargetOnly) {
    GameObject& a = world.CreateObject("a");
    GameObject& b = world.CreateObject("b");
    float fill = 0;
    TweenHandle move = world.Tweens().MoveX(a, 10, 0.1);
    TweenHandle grow = world.Tweens().Float(
        a, [&] { return fill; }, [&](float v) { fill = v; }, 1, 0.1);
    TweenHandle other = world.Tweens().MoveX(b, 10, 0.1);
    Frames(1);
    world.Tweens().PauseAll(a);
    // The values are read after the pause and compared with themselves later, so the default
    // easing doesn't matter here.
    const float x = a.Position().x;
    const float f = fill;
    // With the frame already run this makes 0.12 seconds, enough for the other object's tween to
    // finish while both of a's are held.
    Frames(5);
    EXPECT_EQ(a.Position().x, x);
    EXPECT_EQ(fill, f);
    EXPECT_TRUE(move.IsActive() && grow.IsActive());
    EXPECT_FALSE(other.IsActive());
    EXPECT_EQ(b.Position().x, 10);
}

TEST_F(Tweens, TheNewestTweenOnAValueDeterminesIt) {
    GameObject& o = world.CreateObject("o");
    world.Tweens().MoveX(o, 10, 0.1).SetEase(Ease::Linear);
    world.Tweens().MoveX(o, -10, 0.1).SetEase(Ease::Linear);
    // Both tweens start from 0, so the winner shows in the sign: the newer one moves x by -2 a
    // frame, the older would move it by +2.
    for (int f = 1; f <= 5; ++f) {
        Frames(1);
        EXPECT_FLOAT_EQ(o.Position().x, -2.0f * static_cast<float>(f));
    }
    // A newer tween of the whole position overrides an older one of a single coordinate.
    world.Tweens().MoveZ(o, 10, 0.1);
    // If the older tween still had a say, z would end at 10 instead of 1.
    world.Tweens().Move(o, {1, 1, 1}, 0.1);
    Frames(5);
    EXPECT_EQ(o.Position(), Vec3(1, 1, 1));
}

// A float tween of a component's value ends with the component, though its object lives on.
TEST_F(Tweens, AFloatOfARemovedComponentDiesQuietly) {
    struct Gauge : Component {
        float fill = 0;
    };
    GameObject& o = world.CreateObject("o");
    Gauge& gauge = o.Add<Gauge>();
    int completions = 0;
    // The component itself is passed as the target, not its object, which ties the tween's life to
    // the component.
    TweenHandle grow = world.Tweens()
                           .Float(
                               gauge, [&gauge] { return gauge.fill; },
                               [&gauge](float v) { gauge.fill = v; }, 1, 0.1)
                           .OnComplete([&] { ++completions; });
    Frames(1);
    EXPECT_GT(gauge.fill, 0);
    // Only the component goes; its object stays in the world, so the tween can't rely on the
    // object to learn that its target is gone.
    world.Destroy(gauge);
    Frames(10);  // the setter would write into a freed component
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(grow.IsActive());
    EXPECT_EQ(world.Tweens().ActiveCount(), 0u);
}

TEST_F(Tweens, ATweenWhoseTargetIsDestroyedDiesQuietly) {
    GameObject& o = world.CreateObject("o");
    float fill = 0;
    int completions = 0;
    TweenHandle move = world.Tweens().MoveX(o, 10, 0.1).OnComplete([&] { ++completions; });
    // A float tween has no transform to lose and its number is still there afterwards, so it has
    // to end because of the target it was given.
    TweenHandle grow = world.Tweens()
                           .Float(
                               o, [&] { return fill; }, [&](float v) { fill = v; }, 1, 0.1)
                           .OnComplete([&] { ++completions; });
    Frames(1);
    world.Destroy(o);
    Frames(10);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(grow.IsActive());
    EXPECT_EQ(world.Tweens().ActiveCount(), 0u);
    // Handles outlive their tweens, so calls on them after the target has gone must do nothing.
    move.Kill();
    grow.SetEase(Ease::Linear);
}

TEST_F(Tweens, StartActionRunsOnceAndATweenStartedByATweenWaitsForTheNextPass) {
    GameObject& o = world.CreateObject("o");
    int starts = 0;
    // Declared outside the completion action, which captures it by reference and fills it in while
    // the tweens are being advanced.
    TweenHandle second;
    // The duration is exactly one frame, so this tween starts and completes within a single pass.
    world.Tweens().MoveX(o, 1, 0.02).OnStart([&] { ++starts; }).OnComplete([&] {
        second = world.Tweens().MoveX(o, 3, 0.04).SetEase(Ease::Linear);
    });
    Frames(1);
    EXPECT_EQ(starts, 1);
    // Had the second tween advanced in the pass that created it, x would already be 2. It covers
    // the way from 1 to 3 in the two frames that follow.
    EXPECT_EQ(o.Position().x, 1);
    EXPECT_TRUE(second.IsActive());
    Frames(1);
    EXPECT_FLOAT_EQ(o.Position().x, 2);
    Frames(1);
    EXPECT_FLOAT_EQ(o.Position().x, 3);
    EXPECT_EQ(starts, 1);
}

}  // namespace
}  // namespace hw::test
