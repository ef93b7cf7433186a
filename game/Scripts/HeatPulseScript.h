// The heat meter's warning, on the meter: while the flock spreads to `warnAt` of its range or more
// (a member is about to be dropped), the meter's `face` flashes towards `flash`, `rate` times a
// second; below that it keeps the colour it was given.
#pragma once

#include "engine/core/Component.h"

namespace hw {
class Image;
}

class HeatPulseScript : public hw::Component {
  public:
    hw::Ref<hw::Image> face;
    hw::Vec4 flash{1, 0.2f, 0.15f, 0.95f};
    float warnAt = 0.9f;
    float rate = 3;  // flashes a second

    void OnCreate() override;
    void OnFrame() override;

    static void Describe(hw::TypeBuilder<HeatPulseScript>& t);

  private:
    hw::Vec4 calm_{0, 0, 0, 0};
    double warnedFor_ = 0;
};
