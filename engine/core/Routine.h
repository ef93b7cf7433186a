// Timed routines: C++20 coroutines hosted by a component and resumed by the loop's routine phase.
// Inside a routine, `co_await NextFrame{}` waits one frame and `co_await WaitSeconds{s}` waits s
// seconds of game time. A routine runs at once up to its first wait when started, ends with its
// component (it is not resumed once the component or its object is destroyed), and can be stopped
// through the handle returned when it was started. While the time scale is 0 no routine resumes.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>

#include "engine/core/GameTime.h"

namespace hw {

struct NextFrame {};
struct WaitSeconds {
    double seconds;
};

// Where a suspended routine waits: the frame after `frame`, or game time `until`.
struct RoutineWait {
    bool byTime = false;
    Micros until = 0;
    int64_t afterFrame = 0;
};

class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        Micros requestUs = 0;
        bool waitIsTime = false;
        bool waitRequested = false;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        std::suspend_always await_transform(NextFrame) {
            waitRequested = true;
            waitIsTime = false;
            return {};
        }
        std::suspend_always await_transform(WaitSeconds w) {
            waitRequested = true;
            waitIsTime = true;
            requestUs = ToMicros(w.seconds);
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

  private:
    Handle handle_;
};

// The handle of a started routine. Empty once the routine has finished or was stopped.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    bool IsRunning() const { return state_ && !*state_; }
    explicit operator bool() const { return IsRunning(); }
    void Reset() { state_.reset(); }

  private:
    friend class RoutineScheduler;
    explicit RoutineHandle(std::shared_ptr<bool> finished) : state_(std::move(finished)) {}
    std::shared_ptr<bool> state_;  // points at the routine's "finished" flag
};

}  // namespace hw
