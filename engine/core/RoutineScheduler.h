// Runs the timed routines of every component in the loop's routine phase (after the per-frame
// moments). Routines started during the phase are first resumed in the next frame's phase.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/GameTime.h"
#include "engine/core/Routine.h"

namespace hw {

class Component;
class Log;

class RoutineScheduler {
  public:
    explicit RoutineScheduler(Log& log) : log_(log) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait and keeps it if it has not finished.
    RoutineHandle Start(Component& host, Routine routine, const GameTime& time);
    static void Stop(RoutineHandle& handle);
    // Resumes every routine whose wait is over.
    void Run(const GameTime& time);
    // Destroys every routine (used when the world shuts down).
    void Clear();
    size_t Count() const { return entries_.size(); }

  private:
    struct Entry {
        Routine::Handle coroutine;
        std::weak_ptr<Component> host;
        std::shared_ptr<bool> finished;
        RoutineWait wait;
    };
    // Resumes one routine; false when it has finished (or failed).
    bool Resume(Entry& e, const GameTime& time);

    Log& log_;
    std::vector<Entry> entries_;
};

}  // namespace hw
