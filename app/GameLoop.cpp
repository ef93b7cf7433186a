/*
 * Turns each pass of the windowed loop into either one world frame or a paused redraw, carrying
 * the time of the last pass and the paused state from one call to the next.
 */
#include "app/GameLoop.h"

#include "app/Runner.h"
#include "engine/core/World.h"
#include "engine/scene/Assets.h"

namespace hw {

GameLoop::GameLoop(World& world, bool fixedFrames)
    : GameLoop(world, fixedFrames, Assets::Of(world)) {}

void GameLoop::GoAway() {
    // Passes that are still away end here, so one absence pauses and flushes once.
    if (paused_) return;
    paused_ = true;
    world_.Audio().SetPaused(true);
    world_.ApplicationPause(true);
    FlushStore();
}

void GameLoop::FlushStore() {
    // Said once a run: the store itself says what keeps its writes from the file.
    if (!world_.GetStore().Flush() && !flushFailed_) {
        flushFailed_ = true;
        world_.GetLog().Error("stored settings: could not put them on disk");
    }
}

bool GameLoop::Tick(Micros now, bool inFront, bool wentAway) {
    if (wentAway || !inFront) {
        GoAway();
        last_ = now;  // the time away does not count
    }
    if (!inFront) {
        if (Renderer* renderer = world_.GetRenderer()) renderer->Render(world_);
        return false;
    }
    if (paused_) {
        world_.Audio().SetPaused(false);
        world_.ApplicationPause(false);
    }
    paused_ = false;
    const int64_t frame = world_.Time().FrameCount();
    // Without fixed frames, a pass with both wentAway and inFront set finds last_ equal to now and
    // runs a frame of 0 elapsed time; the very first frame gets 0 too, having nothing to measure
    // from.
    const Micros elapsed = fixed_      ? HeadlessFrameEnd(frame + 1) - HeadlessFrameEnd(frame)
                           : last_ < 0 ? 0
                                       : now - last_;
    last_ = now;
    world_.Frame(elapsed);
    return true;
}

void GameLoop::LowMemory() {
    assets_.DropCaches();
}

void GameLoop::Terminating() {
    FlushStore();
}

}  // namespace hw
