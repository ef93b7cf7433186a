// Keeps its object at the world position of `FollowIt`, every physics step (rotation and scale
// stay its own).
#pragma once

#include "engine/core/Component.h"

class FollowScript : public hw::Component {
  public:
    hw::ObjectRef FollowIt;

    void OnPhysicsStep() override {
        if (FollowIt) Object().SetPosition(FollowIt->Position());
    }

    static void Describe(hw::TypeBuilder<FollowScript>& t);
};
