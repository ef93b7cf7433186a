// Moves the player group (tagged "Player") through the run: from creation it travels forward
// along z to the end marker's z in exactly levelTime seconds, then asks the game manager to
// decide the run. Each frame, while the run is on (levelPhase 0), a sideways drag steers it: the
// group keeps the x offset it had to the finger's point on the "Ground" layer when the touch
// began, and aims only at targets inside xMin..xMax.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Tween.h"

namespace hw {
struct RaycastHit;
}

class PlayerMovementScript : public hw::Component {
  public:
    hw::ObjectRef endPos;
    float xMin = 0;
    float xMax = 0;
    float levelTime = 0;
    float moveDelay = 0;
    bool isHolding = false;
    float initialDist = 0;

    void OnCreate() override;
    void OnFrame() override;

    static void Describe(hw::TypeBuilder<PlayerMovementScript>& t);

  private:
    // The newest sideways move: a still finger keeps it running rather than restarting it every
    // frame, so that the group reaches a still target within moveDelay.
    hw::TweenHandle sideMove;
    float sideTarget = 0;

    // The finger's point on the ground: a ray from the main camera, at most 100 units long.
    bool PointerOnGround(hw::RaycastHit& hit) const;
};
