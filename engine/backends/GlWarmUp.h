// Frames that use every program in every state the renderer draws with, drawn one a frame after
// the first, each before the frame's own drawing wipes it, so that the driver builds what it
// needs for each before a scene first shows it (a software renderer compiles per program and
// state, tens of milliseconds each).
#pragma once

#include <vector>

#include "engine/backends/GlFrame.h"

namespace hw {

class WarmUp {
  public:
    // A camera 5 units in front of the origin, and one small thing at the origin per piece: each
    // shape solid, outlined and see-through, a dot, a shadow, a particle, and each of the
    // interface's programs.
    WarmUp();
    // The next piece, at the sizes of `frame`; nullptr once every piece has been handed out.
    const RenderFrame* Next(const RenderFrame& frame);
    bool Done() const { return drawn_ == pieces_.size(); }

  private:
    RenderFrame& Piece();

    std::vector<RenderFrame> pieces_;
    size_t drawn_ = 0;
};

}  // namespace hw
