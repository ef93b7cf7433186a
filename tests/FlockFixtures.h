// Tiny scenes for the flock's tests: the player group with its body and flock manager, and eggs
// built like the egg prefab (models as children 0 to 2, the outlined holder, the pass effect).
#pragma once

#include <string>

#include "GameFixtures.h"
#include "Scripts/EggScript.h"
#include "Scripts/GameManager.h"
#include "Scripts/PickUpObjScript.h"
#include "Scripts/PlayerManager.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleEffect.h"

namespace flocktest {

struct Egg {
    hw::GameObject* object;
    PickUpObjScript* pickUp;
    EggScript* egg;
    hw::MeshRenderer* renderer;
    hw::Outline* outline;
    hw::GameObject* holder;
    hw::ParticleEffect* effect;
};

// The group tagged "Player" at `position`, child 0 its body.
inline PlayerManager& AddGroup(hw::World& world, float range, float delay = 1,
                               hw::Vec3 position = {0, 0, 0}) {
    hw::GameObject& group = world.CreateObject("PlayerGroup");
    group.SetTag("Player");
    group.SetPosition(position);
    world.CreateObject("Body", &group);
    auto& flock = group.Add<PlayerManager>();
    flock.destroyThreshold = range;
    flock.pickUpObjDestroyDelay = delay;
    return flock;
}

inline Egg AddEgg(hw::World& world, hw::Vec3 position, const std::string& name = "Egg") {
    hw::GameObject& object = world.CreateObject(name);
    object.SetTag("Egg");
    object.SetPosition(position);
    for (const char* model : {"Hatchling", "Duck", "Chicken"}) {
        hw::GameObject& m = world.CreateObject(model, &object);
        m.Add<hw::MeshRenderer>();
        m.SetActive(false);
    }
    hw::GameObject& holder = world.CreateObject("Holder", &object);
    for (const char* part : {"Shell", "Band"}) world.CreateObject(part, &holder).Add<hw::Outline>();
    hw::GameObject& effect = world.CreateObject("PassEffect", &object);
    Egg e{&object, nullptr, nullptr, nullptr, nullptr, &holder, &effect.Add<hw::ParticleEffect>()};
    e.renderer = &object.Add<hw::MeshRenderer>();
    e.outline = &object.Add<hw::Outline>();
    e.outline->enabled = false;
    e.pickUp = &object.Add<PickUpObjScript>();
    e.pickUp->greenMat = {"Green"};
    e.pickUp->redMat = {"Red"};
    e.egg = &object.Add<EggScript>();
    e.egg->eggHolderObj = holder.Handle();
    e.egg->doorPassEffect = effect.Handle();
    return e;
}

// The level manager tagged and named "GameManager".
inline GameManager& AddManager(hw::World& world, EggSortType sortType = EggSortType::line,
                               TaskType taskType = TaskType::chicken, int goal = 1) {
    hw::GameObject& object = world.CreateObject("GameManager");
    object.SetTag("GameManager");
    auto& manager = object.Add<GameManager>();
    manager.sortType = sortType;
    manager.taskType = taskType;
    manager.levelGoalAmount = goal;
    return manager;
}

// The collider of an object (a trigger sphere is added when it has none), for handing to the
// trigger entry of whatever it touches.
inline hw::Collider& ColliderOf(hw::GameObject& object) {
    if (auto* c = object.Get<hw::Collider>()) return *c;
    auto& sphere = object.Add<hw::SphereCollider>();
    sphere.isTrigger = true;
    return sphere;
}

// The position of a member relative to the group.
inline hw::Vec3 Offset(const Egg& e) {
    return e.object->Position() - e.pickUp->player->Position();
}

}  // namespace flocktest
