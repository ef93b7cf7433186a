/*
 * Thin entry points over the installed physics world: a ray cast reports no hit when there is
 * none, and installing again keeps the one already there.
 */
#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace hw {

uint32_t LayerMask(const World& world, std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view name : names) {
        const int layer = world.LayerIndex(name);
        // Layers 2 and 5 give 4 | 32 = 36; the range check keeps the shift defined.
        if (layer >= 0 && layer < 32) mask |= 1u << layer;
    }
    return mask;
}

bool Raycast(World& world, const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit) {
    PhysicsWorld* physics = PhysicsWorld::Of(world);
    return physics && physics->Raycast(ray, maxDistance, layerMask, hit);
}

void InstallPhysics(World& world) {
    if (!PhysicsWorld::Of(world)) world.SetPhysics(std::make_unique<PhysicsWorld>(world));
}

}  // namespace hw
