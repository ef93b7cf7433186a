// The windowed loop's clock: steps the world from real time while the game is in front. Sent to
// the background, it runs no frames (no game time passes, nothing moves), pauses the audio and
// calls the level's "Pause" (on the object tagged "GameManager", when it has one, so that its
// pause panel shows on return); back in front it goes on where it was, without counting the
// time it spent away. With fixed frames each frame it runs is exactly one headless frame (1/60 s),
// whatever real time passed, so that the window shows and records what a headless run would.
#pragma once

#include "engine/core/GameTime.h"

namespace hw {

class World;

class GameLoop {
  public:
    explicit GameLoop(World& world, bool fixedFrames = false)
        : world_(world), fixed_(fixedFrames) {}
    // One pass of the loop at real time `now`. Runs a frame and returns true when in front;
    // otherwise only redraws the world as it stands.
    bool Tick(Micros now, bool inFront);
    bool Paused() const { return paused_; }

  private:
    World& world_;
    Micros last_ = -1;
    bool paused_ = false;
    bool fixed_;
};

}  // namespace hw
