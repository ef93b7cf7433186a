// Holds the windowed loop to the display's rate. When the swap waits for the display (vsync) the
// pacer only stops a loop that does not swap (a frame that drew nothing new) from spinning: it
// holds frames to a rate a quarter above the display's. When the swap does not wait (no vsync, or
// a driver that accepts vsync and then does not wait, as without a display), each frame waits for
// its slot at the display's rate, so a still panel does not draw hundreds of frames a second.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/GameTime.h"

namespace hw {

class FramePacer {
  public:
    // `rate`: frames a second at most (0: no cap). `vsync`: the swap is said to wait for the
    // display; the pacer checks that it does over the first frames and caps when it does not.
    FramePacer(int rate, bool vsync);
    // After a frame is shown at real time `now`: how long to wait before starting the next.
    Micros After(Micros now);
    // Whether the swap is trusted to wait for the display.
    bool TrustsVsync() const { return vsync_; }

  private:
    static constexpr std::size_t kChecked = 30;  // frames timed to see whether vsync waits

    Micros period_ = 0;
    bool vsync_ = false;
    bool checking_ = false;
    std::vector<Micros> intervals_;  // between the first frames, while checking
    Micros last_ = -1;
    Micros next_ = -1;  // the end of the current frame's slot
};

}  // namespace hw
