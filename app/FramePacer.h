// Holds the windowed loop to the display's rate. When the swap waits for the display (vsync) the
// pacer adds nothing; when it does not (no vsync, or a driver that accepts vsync and then does
// not wait, as without a display), each frame waits for its slot at the cap's rate, so a still
// panel does not draw hundreds of frames a second.
#pragma once

#include "engine/core/GameTime.h"

namespace hw {

class FramePacer {
  public:
    // `rate`: frames a second at most (0: no cap). `vsync`: the swap is said to wait for the
    // display; the pacer checks that it does over the first frames and caps when it does not.
    FramePacer(int rate, bool vsync);
    // After a frame is shown at real time `now`: how long to wait before starting the next.
    Micros After(Micros now);
    // Whether frames are being held to the cap (rather than left to vsync, or unpaced).
    bool Capping() const { return capping_; }

  private:
    static constexpr int kChecked = 30;  // frames timed to see whether vsync waits

    Micros period_ = 0;
    bool capping_ = false;
    int checking_ = 0;  // frames still to time while trusting vsync
    Micros checkStart_ = -1;
    Micros next_ = -1;  // the end of the current frame's slot
};

}  // namespace hw
