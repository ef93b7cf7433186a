// A doorway that widens (grow) or narrows (shrink) the player group's range when the group
// (tagged "Player") enters its trigger, then re-lays the flock against the new range and shows
// the group's doorway effect. The range has no bounds: it can become zero or negative.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"

class SoundManagerScript;

enum class rangeType { grow = 0, shrink = 1 };

HW_ENUM_NAMES(rangeType, "grow", "shrink");

class RangeDoorwayScript : public hw::Component {
  public:
    ::rangeType rangeType = ::rangeType::grow;
    float growVal = 0;
    float shrinkVal = 0;
    hw::Ref<SoundManagerScript> sound;

    void OnCreate() override;
    void OnTriggerEnter(hw::Collider& other) override;

    static void Describe(hw::TypeBuilder<RangeDoorwayScript>& t);
};
