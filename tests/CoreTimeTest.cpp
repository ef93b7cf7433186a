// Game time, delayed calls and timed routines: what runs when, and what never runs.
#include <gtest/gtest.h>

#include "tests/CoreProbe.h"

namespace hw::test {
namespace {

using Lines = std::vector<std::string>;
using DelayedCall = CoreTest;

// Steps a world through frames of known length and reads from the journal in which frame, and in
// what order, delayed calls and routines run. Game time grows by the frame's length, capped and
// then multiplied by the time scale; delays, timed waits and tweens follow it. Invoke queues an
// operation by name, while a routine runs to its first wait when started and is resumed after the
// frame moments.
TEST_F(DelayedCall, RunsOnceWhenItsDelayOfGameTimeHasPassed) {
    Probe& p = AddProbe("A");
    p.Invoke("Ping", 0.1);  // five 0.02 s frames
    Frames(4);
    EXPECT_TRUE(JournalOf("A Ping").empty());
    Frames(1);
    EXPECT_EQ(JournalOf("A Ping").size(), 1u);
    Frames(10);
    EXPECT_EQ(JournalOf("A Ping").size(), 1u);

    // At half speed the same delay takes twice the frames.
    world.Time().SetTimeScale(0.5);
    p.Invoke("Pong", 0.1);
    // Each frame now adds 0.01 s, so nine give 0.09 and the tenth reaches 0.1.
    Frames(9);
    EXPECT_TRUE(JournalOf("A Pong").empty());
    Frames(1);
    EXPECT_EQ(JournalOf("A Pong").size(), 1u);
}

TEST_F(DelayedCall, NeverRunsWhenItsTargetIsDestroyedBeforeItFallsDue) {
    struct Case {
        const char* what;
        std::function<void(World&, Probe&)> destroy;
    };
    const Case cases[] = {
        {"object", [](World& w, Probe& p) { w.Destroy(p.Object()); }},
        {"component", [](World& w, Probe& p) { w.Destroy(p); }},
        {"parent", [](World& w, Probe& p) { w.Destroy(*p.Object().Parent()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Journal().clear();
        // Each probe gets its own parent, so the parent case destroys one without touching the
        // other.
        Probe& early = AddProbe("early", true, &world.CreateObject("parent"));
        Probe& sameFrame = AddProbe("same", true, &world.CreateObject("parent"));
        early.Invoke("Ping", 0.1);
        sameFrame.Invoke("Ping", 0.1);
        Frames(1);
        c.destroy(world, early);
        Frames(3);
        // Destroyed in the frame the call falls due, before the delayed-call phase.
        sameFrame.onFrame = [&](Probe& p) { c.destroy(world, p); };
        // Four frames have brought game time to 0.08, so the first of these five reaches 0.1, and
        // the hook destroys the target in that same frame.
        Frames(5);
        EXPECT_TRUE(JournalOf("early Ping").empty());
        EXPECT_TRUE(JournalOf("same Ping").empty());
        // The calls have left the queue and are not merely skipped.
        EXPECT_EQ(world.Delays().Pending(), 0u);
        // The component case leaves objects behind; they are cleared here, and the next frame
        // carries out the removal.
        for (GameObject* o : world.Roots()) world.Destroy(*o);
        Frames(1);
    }
}

TEST_F(DelayedCall, CallsDueInOneFrameRunInTheOrderTheyWereScheduled) {
    Probe& a = AddProbe("A");
    Probe& b = AddProbe("B");
    a.Invoke("Ping", 0.05);  // due at 0.05
    Frames(1);
    b.Invoke("Ping", 0.025);  // due at 0.045, scheduled later
    b.Invoke("Pong", 0.03);   // due at 0.05, like A's
    a.Invoke("Pong", 0.03);
    Frames(1);
    EXPECT_TRUE(JournalOf("A P").empty());
    // Time goes from 0.04 to 0.14, past the latest due time of 0.05.
    world.Frame(kMaxFrameDuration);  // all four fall due in this frame
    Lines calls;
    for (const std::string& line : Journal())
        if (line.find(" P") != std::string::npos) calls.push_back(line);
    // The order is that of the Invoke calls, not of the due times: B's Ping was due at 0.045 yet
    // follows A's at 0.05.
    EXPECT_EQ(calls, (Lines{"A Ping", "B Ping", "B Pong", "A Pong"}));
}

TEST_F(DelayedCall, ScheduledWhileCallsRunItWaitsForTheNextPass) {
    Probe& a = AddProbe("A");
    // The new call is due at once but waits a frame, so an operation that keeps scheduling itself
    // without delay cannot hang the pass.
    a.onPing = [](Probe& p) { p.Invoke("Pong", 0); };
    a.Invoke("Ping", 0);
    Frames(1);
    EXPECT_EQ(JournalOf("A P"), (Lines{"A Ping"}));
    Frames(1);
    EXPECT_EQ(JournalOf("A P"), (Lines{"A Ping", "A Pong"}));
}

TEST_F(DelayedCall, UnknownOperationIsLoggedAndDropped) {
    Probe& a = AddProbe("A");
    a.Invoke("Nothing", 0);
    // No frame has run yet, so the name is checked when Invoke is called.
    EXPECT_EQ(world.Delays().Pending(), 0u);
    ASSERT_EQ(world.GetLog().Lines().size(), 1u);
    EXPECT_EQ(world.GetLog().Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(world.GetLog().Lines()[0].text, "delayed call to unknown operation Probe.Nothing");
}

using GameTimeTest = CoreTest;

TEST_F(GameTimeTest, TimeScaleZeroStopsDelaysRoutinesTweensAndPhysicsSteps) {
    world.SetPhysics(std::make_unique<JournalPhysics>());
    Probe& a = AddProbe("A");
    // Gets the first-frame moment out of the way, so the counts below see only repeated moments.
    Frames(1);
    a.Invoke("Ping", 0.02);
    // This routine waits for frames, not seconds, and still must not resume at scale zero.
    a.StartRoutine(a.CountFrames(2));
    a.StartRoutine(a.After(0.02, "waited"));
    world.Tweens().MoveX(a.Object(), 10, 0.1).SetEase(Ease::Linear);
    world.Time().SetTimeScale(0);
    Journal().clear();
    const Micros before = world.Time().Now();
    Frames(30);
    // Frames go on, game time does not.
    EXPECT_EQ(JournalOf("A frame").size(), 30u);
    // The total equals the probe's own frame lines, so no step, routine or delayed call wrote
    // anything.
    EXPECT_EQ(Journal().size(), 30u);
    EXPECT_EQ(world.Time().Now(), before);
    EXPECT_EQ(world.Time().DeltaTime(), 0.0f);
    EXPECT_EQ(a.Object().Position().x, 0.0f);

    world.Time().SetTimeScale(1);
    Journal().clear();
    Frames(1);
    // Fixes the order of phases in a frame: physics steps, frame moments, routines, then delayed
    // calls.
    EXPECT_EQ(Journal(),
              (Lines{"A step", "physics", "A frame", "A routine 1", "A waited", "A Ping"}));
    // One frame covers 0.02 of the tween's 0.1 s, so a linear move to 10 has reached 2.
    EXPECT_FLOAT_EQ(a.Object().Position().x, 2.0f);
}

TEST_F(GameTimeTest, AStalledFrameCountsAsATenthOfASecondAtMost) {
    world.SetPhysics(std::make_unique<JournalPhysics>());
    world.Frame(5 * kMicrosPerSecond);
    EXPECT_EQ(world.Time().Now(), kMaxFrameDuration);
    EXPECT_EQ(world.Time().UnscaledFrameMicros(), kMaxFrameDuration);
    EXPECT_EQ(Journal().size(), 5u);  // 0.1 s of 0.02 s physics steps
    // Steps are whole: 0.03 s later one more is due and 0.01 s is carried.
    world.Frame(30'000);
    EXPECT_EQ(Journal().size(), 6u);
    // The carried 0.01 s and this 0.01 s make one whole step, the seventh.
    world.Frame(10'000);
    EXPECT_EQ(Journal().size(), 7u);
    EXPECT_FLOAT_EQ(world.Time().FixedDeltaTime(), 0.02f);
}

using Routines = CoreTest;

TEST_F(Routines, WaitFramesAndSecondsOfGameTime) {
    Probe& a = AddProbe("A");
    RoutineHandle frames = a.StartRoutine(a.CountFrames(3));
    RoutineHandle timed = a.StartRoutine(a.After(0.1, "waited"));
    EXPECT_TRUE(frames.IsRunning());
    for (int f = 1; f <= 3; ++f) {
        Frames(1);
        EXPECT_EQ(JournalOf("A routine").size(), static_cast<size_t>(f));
    }
    EXPECT_FALSE(frames.IsRunning());  // it has finished
    EXPECT_TRUE(timed.IsRunning());
    Frames(1);
    EXPECT_TRUE(JournalOf("A waited").empty());
    Frames(1);  // 0.1 s of game time
    EXPECT_EQ(JournalOf("A waited").size(), 1u);
    EXPECT_FALSE(timed.IsRunning());
    // Finished routines leave the list, so it does not grow over a long game.
    EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(Routines, AStoppedRoutineNeverResumes) {
    Probe& a = AddProbe("A");
    RoutineHandle h = a.StartRoutine(a.CountFrames(5));
    Frames(2);
    a.StopRoutine(h);
    EXPECT_FALSE(h.IsRunning());
    Frames(5);
    EXPECT_EQ(JournalOf("A routine"), (Lines{"A routine 1", "A routine 2"}));
    EXPECT_EQ(world.Routines().Count(), 0u);
    a.StopRoutine(h);  // stopping again is harmless
}

TEST_F(Routines, EndsWithItsHostAndStartsAfterThePhaseThatStartedIt) {
    Probe& host = AddProbe("H");
    RoutineHandle h = host.StartRoutine(host.CountFrames(5));
    Frames(1);
    // The destroy comes after one resume, so just one of the five lines is written.
    world.Destroy(host.Object());
    Frames(3);
    EXPECT_EQ(JournalOf("H routine"), (Lines{"H routine 1"}));
    EXPECT_FALSE(h.IsRunning());

    // A routine started by a routine runs up to its first wait at once, and is resumed from
    // the next frame on.
    Probe& a = AddProbe("A");
    struct Starter {
        // The probe is passed as a parameter because the coroutine keeps its parameters across
        // waits; the captures of a temporary lambda would be gone by then.
        static Routine Run(Probe& p) {
            co_await NextFrame{};
            p.Write("outer");
            p.StartRoutine(p.CountFrames(1));
        }
    };
    a.StartRoutine(Starter::Run(a));
    Frames(1);
    // The inner routine has started in this frame but is still at its first wait, so it has
    // written nothing.
    EXPECT_EQ(JournalOf("A r"), Lines{});
    EXPECT_EQ(JournalOf("A outer").size(), 1u);
    Frames(1);
    EXPECT_EQ(JournalOf("A routine"), (Lines{"A routine 1"}));
}

}  // namespace
}  // namespace hw::test
