// The window's render thread: jobs run in the order given, on one thread of their own, between
// the thread's first and last steps; waiting for a job waits for it and the ones before it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/backends/RenderThread.h"

namespace hw {
namespace {

TEST(WindowRenderThread, RunsJobsInOrderOnItsOwnThreadAndWaitsForThem) {
    std::vector<int> steps;  // only the render thread writes it until a wait says it is done
    std::thread::id worker;
    std::atomic<bool> release{false};
    {
        RenderThread thread([&] { steps.push_back(0), worker = std::this_thread::get_id(); },
                            [&] { steps.push_back(99); });
        const uint64_t first = thread.Post([&] {
            while (!release) std::this_thread::yield();  // holds the queue up
            steps.push_back(1);
        });
        const uint64_t second = thread.Post([&] { steps.push_back(2); });
        EXPECT_EQ(second, first + 1);
        release = true;
        thread.Wait(second);
        EXPECT_EQ(steps, (std::vector<int>{0, 1, 2}));
        EXPECT_NE(worker, std::this_thread::get_id());
        thread.Wait(0);
        thread.Run([&] { steps.push_back(3); });
        EXPECT_EQ(steps.back(), 3);
        thread.Post([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            steps.push_back(4);
        });
        thread.Finish();
        EXPECT_EQ(steps.back(), 4);
        thread.Post([&] { steps.push_back(5); });  // still run when the thread stops
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4, 5, 99}));
}

}  // namespace
}  // namespace hw
