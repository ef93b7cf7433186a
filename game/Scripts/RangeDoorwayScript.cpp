/*
 * Turns the player group's entry into a change of its PlayerManager's destroyThreshold. No visit
 * is remembered, so each new entry applies the change again.
 */
#include "Scripts/RangeDoorwayScript.h"

#include "GameConstants.h"
#include "Scripts/PlayerManager.h"
#include "Scripts/SoundManagerScript.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

void RangeDoorwayScript::OnCreate() {
    hw::GameObject* soundObject = FindWithTag("SoundManager");
    sound = soundObject ? soundObject->GetRef<SoundManagerScript>() : hw::Ref<SoundManagerScript>();
}

void RangeDoorwayScript::OnTriggerEnter(hw::Collider& other) {
    hw::GameObject& group = other.Object();
    if (!group.CompareTag("Player")) return;
    GetWorld().GetTrace().Event("doorway", {{"doorway", Object().Name()}, {"kind", "range"}});
    if (sound) sound->PlaySFXClip(Sfx::kDoorway);
    auto* flock = group.Get<PlayerManager>();
    if (!flock) return;
    // The leading :: is needed because the member rangeType hides the enum of the same name. With
    // a shrinkVal of 1.5, a threshold of 4 becomes 2.5.
    if (rangeType == ::rangeType::grow)
        flock->destroyThreshold += growVal;
    else
        flock->destroyThreshold -= shrinkVal;
    GetWorld().GetTrace().Event("range", {{"range", flock->destroyThreshold}});
    // Must follow the change of threshold, or the flock would be laid out against the old range.
    flock->ReassignPickUps();
    flock->PlayPlayerVFX(0);
}

void RangeDoorwayScript::Describe(hw::TypeBuilder<RangeDoorwayScript>& t) {
    t.Name("RangeDoorwayScript")
        .Field("rangeType", &RangeDoorwayScript::rangeType)
        .Field("growVal", &RangeDoorwayScript::growVal)
        .Field("shrinkVal", &RangeDoorwayScript::shrinkVal)
        .Field("sound", &RangeDoorwayScript::sound);
}

HW_REGISTER_COMPONENT(RangeDoorwayScript);
