/*
 * Starts, resumes and ends coroutines. Each entry owns its coroutine frame and shares a finished
 * flag with the handle given to the caller. Stopping, failing or losing the host during a pass
 * only sets that flag; the end of Run destroys the frames and drops their entries.
 */
#include "engine/core/RoutineScheduler.h"

#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace hw {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // The old frame must be freed here, or overwriting the handle would leak it.
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

void RoutineScheduler::Clear() {
    for (Entry& e : entries_) {
        *e.finished = true;
        e.coroutine.destroy();
    }
    entries_.clear();
}

RoutineHandle RoutineScheduler::Start(Component& host, Routine routine, const GameTime& time) {
    Entry e{routine.Release(), host.weak_from_this(), std::make_shared<bool>(false), {}};
    if (!e.coroutine) {
        *e.finished = true;
        return RoutineHandle(e.finished);
    }
    RoutineHandle handle(e.finished);
    // Runs up to the first wait even while time is stopped. A routine that ends or fails here
    // never enters the list.
    if (Resume(e, time)) {
        entries_.push_back(std::move(e));
    } else {
        *e.finished = true;
        e.coroutine.destroy();
    }
    return handle;
}

void RoutineScheduler::Stop(RoutineHandle& handle) {
    // The frame stays until the end of a later Run, so a routine can stop itself while it is
    // executing.
    if (handle.state_) *handle.state_ = true;
    handle.Reset();
}

bool RoutineScheduler::Resume(Entry& e, const GameTime& time) {
    auto& promise = e.coroutine.promise();
    promise.waitRequested = false;
    e.coroutine.resume();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& ex) {
            log_.Error(std::string("a timed routine failed: ") + ex.what());
        } catch (...) {
            log_.Error("a timed routine failed");
        }
        return false;
    }
    if (e.coroutine.done()) return false;
    if (promise.waitIsTime) {
        // Counted from the current frame's time: a 0.5 s wait begun at 1,010,000 ends at
        // 1,510,000. Lateness in resuming therefore carries into the next wait.
        e.wait = {true, time.Now() + promise.requestUs, 0};
    } else {
        // Begun in frame 7, this wait ends in frame 8.
        e.wait = {false, 0, time.FrameCount()};
    }
    return true;
}

void RoutineScheduler::Run(const GameTime& time) {
    if (time.Stopped()) return;
    // Routines started during this pass have already run to their first wait, so they are left for
    // the next one.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (*e.finished) continue;
        // The lock also keeps the component alive while its routine runs.
        auto host = e.host.lock();
        if (!host || host->IsRemovePending() || host->Object().IsDestroyPending()) {
            *e.finished = true;
            continue;
        }
        const bool due =
            e.wait.byTime ? time.Now() >= e.wait.until : time.FrameCount() > e.wait.afterFrame;
        if (!due) continue;
        // Resume may start new routines and grow the vector: work on a copy of the entry.
        Entry current = entries_[i];
        const bool alive = Resume(current, time);
        // Indexed again because the reference e may dangle after Resume. The flag needs no copying
        // back, as both entries share it.
        entries_[i].wait = current.wait;
        if (!alive) *entries_[i].finished = true;
    }
    // Closes the gaps while keeping the order in which the remaining routines resume.
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (*entries_[i].finished) {
            entries_[i].coroutine.destroy();
        } else {
            if (kept != i) entries_[kept] = std::move(entries_[i]);
            ++kept;
        }
    }
    entries_.resize(kept);
}

}  // namespace hw
