#include "engine/core/MainThreadQueue.h"

#include <algorithm>

namespace hw {

void MainThreadQueue::Post(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(call));
    hasPosted_.store(true, std::memory_order_release);
}

int MainThreadQueue::AddPump(std::function<void()> pump) {
    pumps_.emplace_back(++lastPump_, std::move(pump));
    return lastPump_;
}

void MainThreadQueue::RemovePump(int id) {
    std::erase_if(pumps_, [id](const auto& p) { return p.first == id; });
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return posted_.size();
}

size_t MainThreadQueue::Drain() {
    for (const auto& [id, pump] : pumps_) pump();
    if (!hasPosted_.load(std::memory_order_acquire)) return 0;
    {
        std::lock_guard lock(mutex_);
        running_.swap(posted_);
        hasPosted_.store(false, std::memory_order_relaxed);
    }
    // The batch is taken out of the shared list, so calls it posts wait for the next drain.
    std::vector<std::function<void()>> batch;
    batch.swap(running_);
    for (auto& call : batch) call();
    const size_t ran = batch.size();
    batch.clear();
    if (running_.empty()) running_.swap(batch);  // keep the capacity
    return ran;
}

}  // namespace hw
