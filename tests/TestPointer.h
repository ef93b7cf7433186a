// An input source the test drives: the pointer (and the back key) it sets is what the next frame
// sees, with the press and release edges seen once.
#pragma once

#include "engine/core/Input.h"

namespace hw {

class TestPointer : public InputSource {
  public:
    void Poll(InputState& state, int64_t, Micros) override {
        state.pointer = next;
        state.back = back;
        next.pressed = next.released = false;
        back = false;
    }
    PointerState next;
    bool back = false;
};

}  // namespace hw
