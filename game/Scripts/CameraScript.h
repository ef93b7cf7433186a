// Keeps the level's camera a fixed distance behind the action, placed exactly every frame once
// the frame's moves and tweens are done, so that it shows where the followed object is in this
// frame: during the run it follows the player group's z; when phase two begins it hops over to
// the carrier in one arc and from then on follows the carrier's x and z. Its height and rotation
// stay as the scene set them.
#pragma once

#include "engine/core/Component.h"

class CameraScript : public hw::Component {
  public:
    hw::ObjectRef player;
    float zOffset = 0;
    bool isCharacterFollow = false;
    bool isTransitioning = false;

    void OnCreate() override;
    void OnLateFrame() override;

    static void Describe(hw::TypeBuilder<CameraScript>& t);
};
