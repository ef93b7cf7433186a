// A direction arrow lying on the field. While its target is more than `dist` (8) units away it
// shows the arrow and turns about the vertical axis to face the target; closer, it hides the
// arrow. The arrow is the mesh on the first child of its first child. Its target is `Truck`, or
// the house trigger for a pointer whose parent's name contains "HouseTrigger".
#pragma once

#include "engine/core/Component.h"

class PointerScript : public hw::Component {
  public:
    hw::ObjectRef Truck;
    float dist = 8;

    void OnCreate() override;
    void OnFrame() override;

    static void Describe(hw::TypeBuilder<PointerScript>& t);
};
