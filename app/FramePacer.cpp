#include "app/FramePacer.h"

#include <algorithm>

namespace hw {

FramePacer::FramePacer(int rate, bool vsync)
    : period_(rate > 0 ? kMicrosPerSecond / rate : 0),
      vsync_(vsync),
      checking_(rate > 0 && vsync) {}

Micros FramePacer::After(Micros now) {
    if (checking_) {
        // Vsync that waits spaces most frames a period apart; one that does not, far less. The
        // median is not fooled by the slow frames of start-up.
        if (last_ >= 0) intervals_.push_back(now - last_);
        last_ = now;
        if (intervals_.size() == kChecked) {
            auto middle = intervals_.begin() + kChecked / 2;
            std::nth_element(intervals_.begin(), middle, intervals_.end());
            vsync_ = *middle >= period_ * 3 / 4;
            checking_ = false;
            intervals_ = {};
        }
        return 0;  // unheld while timing, or the timing would measure the pacer
    }
    const Micros slot = vsync_ ? period_ * 4 / 5 : period_;
    if (slot <= 0) return 0;
    if (next_ < 0) next_ = now;
    next_ += slot;
    // A frame that ran over its slot starts the next at once, without making up for it later.
    if (next_ < now) next_ = now;
    return next_ - now;
}

}  // namespace hw
