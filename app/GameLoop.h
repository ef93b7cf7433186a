// The windowed loop's clock and the app's lifecycle: steps the world from real time while the
// game is in front. Sent away (focus lost, minimised, in the background) it runs no frames (no
// game time passes, nothing moves), pauses the audio, tells the world's components that the
// program was sent away (OnApplicationPause: a level's interface opens its pause panel, so that
// it shows on return) and puts the stored settings on disk; back in front it tells them so and
// goes on where it was, without counting the time it spent away. With fixed frames each frame
// it runs is exactly one headless frame (1/60 s), whatever real time passed, so that the window
// shows and records what a headless run would. Short of memory, it drops what the assets keep
// that can be read again.
#pragma once

#include "engine/core/GameTime.h"

namespace hw {

class Assets;
class World;

class GameLoop {
  public:
    explicit GameLoop(World& world, bool fixedFrames = false);
    GameLoop(World& world, bool fixedFrames, Assets& assets)
        : world_(world), assets_(assets), fixed_(fixedFrames) {}
    // One pass of the loop at real time `now`. Runs a frame and returns true when in front;
    // otherwise only redraws the world as it stands. `wentAway`: the game was away at some
    // moment since the last pass, even if it is back (a phone can send it to the background and
    // bring it back between two passes); it is paused as if it had been seen away.
    bool Tick(Micros now, bool inFront, bool wentAway = false);
    bool Paused() const { return paused_; }
    // The system is short of memory: caches that can be filled again are emptied.
    void LowMemory();
    // The app is about to end: the stored settings go to disk.
    void Terminating();

  private:
    void GoAway();
    void FlushStore();

    World& world_;
    Assets& assets_;
    Micros last_ = -1;
    bool paused_ = false;
    bool flushFailed_ = false;
    bool fixed_;
};

}  // namespace hw
