#include "engine/core/GameTime.h"

#include <cmath>

namespace hw {

void GameTime::BeginFrame(Micros realElapsed) {
    if (realElapsed < 0) realElapsed = 0;
    if (realElapsed > kMaxFrameDuration) realElapsed = kMaxFrameDuration;
    unscaledFrame_ = realElapsed;
    realNow_ += realElapsed;
    ++frameCount_;
    if (held_) {
        frame_ = 0;
        return;
    }
    // Carry the fraction of a microsecond so that slow motion does not drift.
    const double scaled = static_cast<double>(realElapsed) * timeScale_ + scaledRemainder_;
    frame_ = static_cast<Micros>(std::floor(scaled));
    scaledRemainder_ = scaled - static_cast<double>(frame_);
    now_ += frame_;
}

bool GameTime::TakePhysicsStep() {
    if (physicsTime_ + kPhysicsStep > now_) return false;
    physicsTime_ += kPhysicsStep;
    return true;
}

}  // namespace hw
