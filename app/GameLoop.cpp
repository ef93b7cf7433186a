#include "app/GameLoop.h"

#include "app/Runner.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace hw {

namespace {
// A level opens its pause panel when the player leaves: the level manager's "Pause" operation.
void PauseLevel(World& world) {
    GameObject* manager = world.FindWithTag("GameManager");
    if (!manager) return;
    for (const auto& c : manager->Components())
        if (const MethodInfo* pause = c->Type().FindMethod("Pause"); pause && pause->call) {
            pause->call(*c);
            return;
        }
}
}  // namespace

bool GameLoop::Tick(Micros now, bool inFront) {
    if (!inFront) {
        if (!paused_) {
            world_.Audio().SetPaused(true);
            PauseLevel(world_);
        }
        paused_ = true;
        last_ = now;
        if (Renderer* renderer = world_.GetRenderer()) renderer->Render(world_);
        return false;
    }
    if (paused_) world_.Audio().SetPaused(false);
    paused_ = false;
    const int64_t frame = world_.Time().FrameCount();
    const Micros elapsed = fixed_      ? HeadlessFrameEnd(frame + 1) - HeadlessFrameEnd(frame)
                           : last_ < 0 ? 0
                                       : now - last_;
    last_ = now;
    world_.Frame(elapsed);
    return true;
}

}  // namespace hw
