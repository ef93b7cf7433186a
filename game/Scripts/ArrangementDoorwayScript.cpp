/*
 * Turns a trigger entry into a re-laid flock, then an effect on the entering group, then a sound.
 * The sound manager is looked up once at creation and kept, while the level manager is found by
 * tag again at each change. A missing collaborator drops its own step and the others still run.
 */
#include "Scripts/ArrangementDoorwayScript.h"

#include "GameConstants.h"
#include "Scripts/GameManager.h"
#include "Scripts/PlayerManager.h"
#include "Scripts/SoundManagerScript.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

void ArrangementDoorwayScript::OnCreate() {
    hw::GameObject* soundObject = FindWithTag("SoundManager");
    sound = soundObject ? soundObject->GetRef<SoundManagerScript>() : hw::Ref<SoundManagerScript>();
}

void ArrangementDoorwayScript::OnTriggerEnter(hw::Collider& other) {
    hw::GameObject& group = other.Object();
    // The tag is read from the object that owns the collider, so a child of the group with its own
    // collider and another tag changes nothing.
    if (!group.CompareTag("Player")) return;
    GetWorld().GetTrace().Event("doorway", {{"doorway", Object().Name()}, {"kind", "formation"}});
    ChangeArrangement();
    if (auto* flock = group.Get<PlayerManager>()) flock->PlayPlayerVFX(0);
    if (sound) sound->PlaySFXClip(Sfx::kDoorway);
}

void ArrangementDoorwayScript::ChangeArrangement() {
    hw::GameObject* managerObject = FindWithTag("GameManager");
    auto* manager = managerObject ? managerObject->Get<GameManager>() : nullptr;
    if (!manager) return;
    // A value outside the three formations matches no case and leaves the flock as it is.
    switch (sortType) {
        case EggSortType::line:
            manager->LineArrangement();
            break;
        case EggSortType::circle:
            manager->CircleArrangement();
            break;
        case EggSortType::square:
            manager->SquareArrangement();
            break;
    }
}

void ArrangementDoorwayScript::Describe(hw::TypeBuilder<ArrangementDoorwayScript>& t) {
    t.Name("ArrangementDoorwayScript")
        .Field("sortType", &ArrangementDoorwayScript::sortType)
        .Field("sound", &ArrangementDoorwayScript::sound)
        .Method("ChangeArrangement", &ArrangementDoorwayScript::ChangeArrangement);
}

HW_REGISTER_COMPONENT(ArrangementDoorwayScript);
