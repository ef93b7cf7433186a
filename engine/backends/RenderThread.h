// The thread that holds the window's GL context and runs the drawing jobs given to it, in the
// order given, so that the GL work of one frame overlaps the game's next frame. Jobs are
// numbered; the window waits for a job before it reuses what that job reads. Made when the window
// opens, after the renderer's set-up; stopped before the renderer goes.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace hw {

class RenderThread {
  public:
    // `attach` runs first on the thread (it makes the context current there), `detach` last.
    RenderThread(std::function<void()> attach, std::function<void()> detach);
    // Runs the jobs given so far, then stops the thread.
    ~RenderThread();
    RenderThread(const RenderThread&) = delete;
    RenderThread& operator=(const RenderThread&) = delete;

    // Queues a job; returns its number (1, 2, ...).
    uint64_t Post(std::function<void()> job);
    // Returns once job number `job` (and every one before it) has run; 0 returns at once.
    void Wait(uint64_t job);
    // Runs `job` on the thread after the jobs queued before it, and waits for it.
    void Run(std::function<void()> job) { Wait(Post(std::move(job))); }
    // Returns once every job queued so far has run.
    void Finish();
    // Processor time the thread has used, in milliseconds.
    double CpuMs() const;

  private:
    void Loop(const std::function<void()>& attach, const std::function<void()>& detach);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
    uint64_t posted_ = 0;
    uint64_t done_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace hw
