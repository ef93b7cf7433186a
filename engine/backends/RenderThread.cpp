/*
 * One worker takes jobs from a queue in order, and callers block on a count of finished ones. Post
 * adds under the mutex and wakes the worker; Loop runs the job, raises done_ and wakes the
 * waiters, which compare their number with it. Both directions share one condition variable, hence
 * notify_all.
 */
#include "engine/backends/RenderThread.h"

#include <pthread.h>

#include <ctime>

namespace hw {

// The thread may start at once, which works because thread_ is the last member: the mutex and
// queue already exist.
RenderThread::RenderThread(std::function<void()> attach, std::function<void()> detach)
    : thread_([this, attach = std::move(attach), detach = std::move(detach)] {
          Loop(attach, detach);
      }) {}

RenderThread::~RenderThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

uint64_t RenderThread::Post(std::function<void()> job) {
    uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        number = ++posted_;
    }
    changed_.notify_all();
    return number;
}

void RenderThread::Wait(uint64_t job) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return done_ >= job; });
}

void RenderThread::Finish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return done_ >= posted_; });
}

double RenderThread::CpuMs() const {
    clockid_t clock{};
    timespec t{};
    if (pthread_getcpuclockid(const_cast<std::thread&>(thread_).native_handle(), &clock) != 0 ||
        clock_gettime(clock, &t) != 0)
        return 0;
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void RenderThread::Loop(const std::function<void()>& attach, const std::function<void()>& detach) {
    attach();
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) break;  // stopping, and every job has run
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        // Runs unlocked so that Post is not held up. A job must not wait for itself: done_ rises
        // only after it returns.
        job();
        lock.lock();
        ++done_;
        changed_.notify_all();
    }
    lock.unlock();
    detach();
}

}  // namespace hw
