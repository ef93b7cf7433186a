// Delayed calls: a named operation of a component, called once after a delay in game time.
// Run in the loop's delayed-call phase; calls that fall due in one frame run in the order they
// were scheduled; a call whose component or object is gone (or being removed) never runs.
// Looking for due calls costs the same however many are pending.
#pragma once

#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "engine/core/GameTime.h"

namespace hw {

class Component;
class Log;
struct MethodInfo;

class DelayedCalls {
  public:
    explicit DelayedCalls(Log& log) : log_(log) {}

    // Schedules `method` of `target`; an unknown name is logged as an error and dropped.
    void Schedule(Component& target, std::string_view method, Micros due);
    // Runs every call due at `now` that was scheduled before this pass began.
    void Run(Micros now);
    size_t Pending() const { return queue_.size(); }
    // Names of pending calls on a component, in due order (for tests and the dump).
    std::vector<std::string> PendingOn(const Component& target) const;
    void Clear() { queue_ = {}; }

  private:
    struct Entry {
        Micros due;
        uint64_t seq;
        std::weak_ptr<Component> target;
        const MethodInfo* method;
        std::string name;
        bool operator>(const Entry& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    Log& log_;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue_;
    uint64_t nextSeq_ = 0;
};

}  // namespace hw
