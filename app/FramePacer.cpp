#include "app/FramePacer.h"

namespace hw {

FramePacer::FramePacer(int rate, bool vsync)
    : period_(rate > 0 ? kMicrosPerSecond / rate : 0),
      capping_(rate > 0 && !vsync),
      checking_(rate > 0 && vsync ? kChecked : 0) {}

Micros FramePacer::After(Micros now) {
    if (checking_ > 0) {
        // The first frame shown starts the clock; vsync that waits makes kChecked frames take
        // about kChecked periods, one that does not takes far less.
        if (checkStart_ < 0) {
            checkStart_ = now;
        } else if (--checking_ == 0 && now - checkStart_ < kChecked * period_ * 3 / 4) {
            capping_ = true;
        }
    }
    if (!capping_) return 0;
    if (next_ < 0) next_ = now;
    next_ += period_;
    // A frame that ran over its slot starts the next at once, without making up for it later.
    if (next_ < now) next_ = now;
    return next_ - now;
}

}  // namespace hw
