/*
 * Turns doorway triggers into life stages: the trigger handler matches the doorway's name and
 * calls a stage method, which does nothing unless the egg is at the right stage and has the child
 * model it needs. A change swaps the models and sets the stage flag, then raises the event, writes
 * a trace entry and plays the pass effect. Growing also counts towards the level's goal. The flags
 * fix the order: hatching first, then one growth, to chicken or to duck.
 */
#include "Scripts/EggScript.h"

#include "GameConstants.h"
#include "Scripts/GameManager.h"
#include "Scripts/SoundManagerScript.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleEffect.h"

namespace {

constexpr int kHatchlingModel = 0;
constexpr int kDuckModel = 1;
constexpr int kChickenModel = 2;

// The world's stage-changed event.
struct StageChangedEvent {
    hw::Event<> event;
};

void PlayPassEffect(const hw::ObjectRef& effectObject) {
    if (!effectObject) return;
    if (auto* effect = effectObject->Get<hw::ParticleEffect>()) effect->Play();
}

// A bird of the kind the level asks for brings the goal one closer (without a lower bound).
void CountTowardsGoal(const hw::Component& egg, TaskType kind) {
    // The amount may pass zero: a goal of 2 with three matching birds ends at -1.
    // GameManager::NextPhase() takes 1 or more as missed, so zero and below are treated alike.
    hw::GameObject* managerObject = egg.FindWithTag("GameManager");
    auto* manager = managerObject ? managerObject->Get<GameManager>() : nullptr;
    if (manager && manager->taskType == kind) manager->levelGoalAmount -= 1;
}

}  // namespace

hw::Event<>& EggScript::StageChanged(hw::World& world) {
    return world.Service<StageChangedEvent>().event;
}

void EggScript::OnCreate() {
    isHatched = false;
    hw::GameObject* soundObject = FindWithTag("SoundManager");
    sound = soundObject ? soundObject->GetRef<SoundManagerScript>() : hw::Ref<SoundManagerScript>();
}

void EggScript::OnTriggerEnter(hw::Collider& other) {
    const std::string& name = other.Object().Name();
    if (name.find("HatchDoorway") != std::string::npos) {
        Hatch();
        if (sound) sound->PlaySFXClip(Sfx::kHatchDoorway);
    }
    if (name.find("ChickenDoorway") != std::string::npos) {
        GrowToChicken();
        if (sound) sound->PlaySFXClip(Sfx::kChickenDoorway);
    }
    if (name.find("DuckDoorway") != std::string::npos) {
        GrowToDuck();
        if (sound) sound->PlaySFXClip(Sfx::kDuckDoorway);
    }
}

void EggScript::Hatch() {
    hw::GameObject& egg = Object();
    // Tested before anything changes, so a second hatch doorway, or an egg without the model,
    // leaves everything as it is. The child count must exceed the index: with no children, 0 <= 0
    // returns.
    if (isHatched || egg.ChildCount() <= kHatchlingModel) return;
    if (auto* renderer = GetComponent<hw::MeshRenderer>()) renderer->enabled = false;
    if (eggHolderObj) eggHolderObj->SetActive(false);
    egg.Child(kHatchlingModel)->SetActive(true);
    // Set before the event is raised, so that listeners who read the flags see the hatchling
    // stage.
    isHatched = true;
    StageChanged(GetWorld()).Raise();
    if (auto* outline = GetComponent<hw::Outline>()) outline->enabled = true;
    GetWorld().GetTrace().Event("stage", {{"egg", egg.Name()}, {"stage", "hatchling"}});
    PlayPassEffect(doorPassEffect);
}

void EggScript::GrowToChicken() {
    hw::GameObject& egg = Object();
    // With two children the chicken's index fails (2 <= 2) and the egg stays a hatchling, while
    // the duck's index 1 would pass.
    if (!GrowingConditions() || egg.ChildCount() <= kChickenModel) return;
    egg.Child(kHatchlingModel)->SetActive(false);
    egg.Child(kChickenModel)->SetActive(true);
    isChicken = true;
    StageChanged(GetWorld()).Raise();
    GetWorld().GetTrace().Event("stage", {{"egg", egg.Name()}, {"stage", "chicken"}});
    PlayPassEffect(doorPassEffect);
    CountTowardsGoal(*this, TaskType::chicken);
}

void EggScript::GrowToDuck() {
    hw::GameObject& egg = Object();
    if (!GrowingConditions() || egg.ChildCount() <= kDuckModel) return;
    egg.Child(kHatchlingModel)->SetActive(false);
    egg.Child(kDuckModel)->SetActive(true);
    isDuck = true;
    StageChanged(GetWorld()).Raise();
    GetWorld().GetTrace().Event("stage", {{"egg", egg.Name()}, {"stage", "duck"}});
    PlayPassEffect(doorPassEffect);
    CountTowardsGoal(*this, TaskType::duck);
}

bool EggScript::GrowingConditions() const {
    // Either growth flag blocks both growth methods, so a grown egg does not turn into the other
    // bird or count towards the goal twice.
    return isHatched && !isChicken && !isDuck;
}

void EggScript::Describe(hw::TypeBuilder<EggScript>& t) {
    t.Name("EggScript")
        .Field("isHatched", &EggScript::isHatched)
        .Field("isDuck", &EggScript::isDuck)
        .Field("isChicken", &EggScript::isChicken)
        .Field("doorPassEffect", &EggScript::doorPassEffect)
        .Field("eggHolderObj", &EggScript::eggHolderObj)
        .Field("sound", &EggScript::sound)
        .Method("Hatch", &EggScript::Hatch)
        .Method("GrowToChicken", &EggScript::GrowToChicken)
        .Method("GrowToDuck", &EggScript::GrowToDuck);
}

HW_REGISTER_COMPONENT(EggScript);
