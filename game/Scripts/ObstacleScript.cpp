/*
 * Removes an egg that touches the obstacle, with a burst and a sound, then has the group's
 * PlayerManager lay the flock out again. The sound manager is looked up by tag once, at creation;
 * the group is looked up afresh at each hit.
 */
#include "Scripts/ObstacleScript.h"

#include "GameConstants.h"
#include "Scripts/PlayerManager.h"
#include "Scripts/SoundManagerScript.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

void ObstacleScript::OnCreate() {
    hw::GameObject* soundObject = FindWithTag("SoundManager");
    sound = soundObject ? soundObject->GetRef<SoundManagerScript>() : hw::Ref<SoundManagerScript>();
}

void ObstacleScript::OnTriggerEnter(hw::Collider& other) {
    hw::GameObject& egg = other.Object();
    if (type != ObstacleType::Collision || !egg.CompareTag("Egg")) return;
    // Traced even for a loose egg that never joined the flock.
    GetWorld().GetTrace().Event("egg-left", {{"egg", egg.Name()}, {"reason", "obstacle"}});
    // The effect is moved before it is played, so that it bursts at the egg and not at its last
    // place.
    if (puff) {
        puff->Object().SetPosition(egg.Position());
        puff->Play();
    }
    Destroy(egg);
    if (sound) sound->PlaySFXClip(Sfx::kEggPickUp);
    if (hw::GameObject* group = FindWithTag("Player"))
        if (auto* flock = group->Get<PlayerManager>()) flock->ReassignPickUps();
}

void ObstacleScript::Describe(hw::TypeBuilder<ObstacleScript>& t) {
    t.Name("ObstacleScript")
        .Field("type", &ObstacleScript::type)
        .Field("sound", &ObstacleScript::sound)
        .Field("puff", &ObstacleScript::puff);
}

HW_REGISTER_COMPONENT(ObstacleScript);
