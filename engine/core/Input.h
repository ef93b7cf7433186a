// Input as the game sees it, refreshed in the input phase at the start of every frame:
// the primary pointer (the mouse or the first touch) and the on-screen joystick's two axes.
// A window backend or a recorded script feeds it through an InputSource.
#pragma once

#include <cstdint>

#include "engine/core/GameTime.h"
#include "engine/core/Math.h"

namespace hw {

struct PointerState {
    bool held = false;      // the primary button is down
    bool pressed = false;   // it went down in this frame
    bool released = false;  // it went up in this frame
    Vec2 position{0, 0};    // screen pixels, origin at the top left
};

struct InputState {
    PointerState pointer;
    Vec2 joystick{0, 0};  // horizontal and vertical axes, each in -1..1 (up is +1)
    // A joystick axis value set by a script overrides the on-screen control while set.
    bool joystickScripted = false;
    // The back key (Escape, or the phone's back button) went down in this frame.
    bool back = false;
};

class InputSource {
  public:
    virtual ~InputSource() = default;
    // Called once per frame with the game-independent frame number and real time since start.
    // Implementations set `pressed`/`released` for this frame only.
    virtual void Poll(InputState& state, int64_t frame, Micros realTime) = 0;
};

}  // namespace hw
