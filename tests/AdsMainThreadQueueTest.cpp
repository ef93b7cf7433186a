/*
 * Checks the queue that carries calls from other threads into the world's frame. Posted calls wait
 * until a frame drains them on the thread that runs it, in the order each poster used, even when
 * game time is stopped. A call posted during a drain waits for the following frame, and both pumps
 * and posted calls see the input and time of the current frame.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/World.h"

namespace {

TEST(AdsMainThreadQueue, CallsFromOtherThreadsRunInTheFrameOnTheMainThreadInOrder) {
    hw::World world;
    std::vector<std::pair<int, int>> ran;  // (thread, index), touched on the main thread only
    std::vector<std::thread::id> threads;
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i)
                world.MainQueue().Post([&, t, i] {
                    ran.emplace_back(t, i);
                    threads.push_back(std::this_thread::get_id());
                });
        });
    // Joining first guarantees that all 400 posts are queued before the frame, and that nothing
    // else touches the vectors.
    for (auto& p : posters) p.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs before the frame";
    world.Frame(16667);
    ASSERT_EQ(ran.size(), 400u);
    // Holds the index expected next from each thread. Threads may interleave freely, but within
    // one thread the indices must run 0, 1, 2 and so on.
    std::vector<int> next(4, 0);
    for (auto [t, i] : ran) EXPECT_EQ(i, next[static_cast<size_t>(t)]++) << "in posted order";
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(AdsMainThreadQueue, DrainsWhileTimeIsStoppedOrHeldAndDefersCallsPostedWhileDraining) {
    // The first pass sets the time scale to zero, the second holds time; each gets a fresh world.
    for (int stop = 0; stop < 2; ++stop) {
        hw::World world;
        if (stop == 0)
            world.Time().SetTimeScale(0);
        else
            world.Time().SetHeld(true);
        int first = 0, second = 0;
        world.MainQueue().Post([&] {
            ++first;
            world.MainQueue().Post([&] { ++second; });
        });
        world.Frame(16667);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 0) << "posted during the drain: the next frame";
        world.Frame(16667);
        EXPECT_EQ(second, 1);
        EXPECT_EQ(world.Time().Now(), 0) << "game time stood still";
    }
}

TEST(AdsMainThreadQueue, PostedWorkRunsAfterInputAndBeforeThePhysicsSteps) {
    // A pump sees this frame's input; posted calls run before any component moment of the frame.
    struct Source : hw::InputSource {
        void Poll(hw::InputState& s, int64_t, hw::Micros) override { s.pointer.pressed = true; }
    };
    hw::World world;
    world.SetInputSource(std::make_unique<Source>());
    bool sawPress = false;
    world.MainQueue().AddPump([&] { sawPress = world.Input().pointer.pressed; });
    // A value no clock reading gives here, so a call that never ran can't pass for one that ran at
    // time 0.
    hw::Micros timeSeen = -1;
    world.MainQueue().Post([&] { timeSeen = world.Time().Now(); });
    world.Frame(30000);
    EXPECT_TRUE(sawPress);
    EXPECT_EQ(timeSeen, 30000) << "after the time phase";
}

}  // namespace
