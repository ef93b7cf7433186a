// An egg's life stage (egg, hatchling, chicken, duck), changed when it enters a doorway whose name
// contains "HatchDoorway", "ChickenDoorway" or "DuckDoorway" (trigger entry). The stage is shown
// by switching the egg's models: child 0 hatchling, child 1 duck, child 2 chicken. Every change
// of stage raises the world's StageChanged event, which the flock answers.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Event.h"

class SoundManagerScript;

class EggScript : public hw::Component {
  public:
    bool isHatched = false;
    bool isDuck = false;
    bool isChicken = false;
    hw::ObjectRef doorPassEffect;
    hw::ObjectRef eggHolderObj;
    hw::Ref<SoundManagerScript> sound;

    void OnCreate() override;
    void OnTriggerEnter(hw::Collider& other) override;

    void Hatch();
    void GrowToChicken();
    void GrowToDuck();
    bool GrowingConditions() const;

    // Raised when any egg of the world hatches or grows, once the new stage is set.
    static hw::Event<>& StageChanged(hw::World& world);

    static void Describe(hw::TypeBuilder<EggScript>& t);
};
