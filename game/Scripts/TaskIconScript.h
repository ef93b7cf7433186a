// The icon of the level's kind of bird on a task counter: `chicken` shows in a level that asks for
// chickens and `duck` in one that asks for ducks (the kind of the game manager tagged
// "GameManager"), the other is hidden.
#pragma once

#include "engine/core/Component.h"

class TaskIconScript : public hw::Component {
  public:
    hw::ObjectRef chicken;
    hw::ObjectRef duck;

    void OnCreate() override;

    static void Describe(hw::TypeBuilder<TaskIconScript>& t);
};
