/*
 * Queues named component operations by due time and runs those that have come due. Scheduling
 * resolves the name at once, so running needs no look-up.
 */
#include "engine/core/DelayedCalls.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace hw {

void DelayedCalls::Schedule(Component& target, std::string_view method, Micros due) {
    const MethodInfo* m = target.Type().FindMethod(method);
    if (!m || !m->call) {
        log_.Error("delayed call to unknown operation " + target.Type().name + "." +
                   std::string(method));
        return;
    }
    // The weak pointer lets the component die while its call is still pending.
    queue_.push(Entry{due, nextSeq_++, target.weak_from_this(), m, std::string(method)});
}

// Due entries leave the queue before any is called, so a call scheduled by a running operation
// waits for the next pass, even with zero delay.
void DelayedCalls::Run(Micros now) {
    if (queue_.empty() || queue_.top().due > now) return;
    const uint64_t passStart = nextSeq_;
    std::vector<Entry> due;
    std::vector<Entry> later;  // scheduled during this pass: wait for the next one
    while (!queue_.empty() && queue_.top().due <= now) {
        Entry e = queue_.top();
        queue_.pop();
        (e.seq < passStart ? due : later).push_back(std::move(e));
    }
    for (Entry& e : later) queue_.push(std::move(e));
    // Calls that fall due in the same frame run in the order they were scheduled.
    std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) { return a.seq < b.seq; });
    for (Entry& e : due) {
        // Checked just before each call, since an earlier one in this pass may have removed the
        // target. The lock keeps it alive during its call.
        auto target = e.target.lock();
        if (!target || target->IsRemovePending() || target->Object().IsDestroyPending()) continue;
        e.method->call(*target);
    }
}

std::vector<std::string> DelayedCalls::PendingOn(const Component& target) const {
    // The queue exposes only its top, so a copy is emptied instead.
    auto copy = queue_;
    std::vector<std::string> names;
    while (!copy.empty()) {
        if (copy.top().target.lock().get() == &target) names.push_back(copy.top().name);
        copy.pop();
    }
    return names;
}

}  // namespace hw
