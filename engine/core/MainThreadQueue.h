// Work handed to the main thread: any thread may post a call; the loop drains the queue once per
// frame, in the posted-work phase (after input, before the physics steps; docs/architecture.md),
// and also while game time is stopped or held. A drain first runs the pumps (main-thread sources
// that may post, such as the simulated ad networks), then every call posted before the drain
// began, in the order posted. A call posted while the queue is being drained runs in the next
// frame. An empty queue costs one atomic load per frame.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace hw {

class MainThreadQueue {
  public:
    MainThreadQueue() : mainThread_(std::this_thread::get_id()) {}

    // Any thread.
    void Post(std::function<void()> call);

    // Main thread only. Pumps run at every drain, before the posted calls; ids are for Remove. A
    // pump must not add or remove pumps.
    int AddPump(std::function<void()> pump);
    void RemovePump(int id);
    // Runs the pumps and the calls posted so far; returns how many calls ran.
    size_t Drain();

    // Whether the caller runs on the thread that drains the queue (the one that created it).
    bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }
    std::thread::id MainThread() const { return mainThread_; }
    size_t Pending() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> posted_;  // guarded by mutex_
    std::atomic<bool> hasPosted_{false};
    std::vector<std::function<void()>> running_;  // main thread: the batch being run
    std::vector<std::pair<int, std::function<void()>>> pumps_;
    int lastPump_ = 0;
    std::thread::id mainThread_;
};

// Wraps `f` so that calling the result from any thread posts the call, with its arguments, to the
// main thread's queue. The queue must outlive every call of the result.
template <class... Args>
std::function<void(Args...)> OnMainThread(MainThreadQueue& queue,
                                          std::type_identity_t<std::function<void(Args...)>> f) {
    return [&queue, f = std::move(f)](Args... args) {
        queue.Post([f, ... args = std::move(args)]() mutable { f(std::move(args)...); });
    };
}

}  // namespace hw
