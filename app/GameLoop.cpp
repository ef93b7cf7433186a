#include "app/GameLoop.h"

#include "engine/core/World.h"

namespace hw {

bool GameLoop::Tick(Micros now, bool inFront) {
    if (!inFront) {
        if (!paused_) world_.Audio().SetPaused(true);
        paused_ = true;
        last_ = now;
        if (Renderer* renderer = world_.GetRenderer()) renderer->Render(world_);
        return false;
    }
    if (paused_) world_.Audio().SetPaused(false);
    paused_ = false;
    const Micros elapsed = last_ < 0 ? 0 : now - last_;
    last_ = now;
    world_.Frame(elapsed);
    return true;
}

}  // namespace hw
