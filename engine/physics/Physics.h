// Physics queries for game code: ray casts against colliders on chosen layers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "engine/physics/Camera.h"

namespace hw {

class Collider;

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    float distance = 0;
    Collider* collider = nullptr;
};

// A mask of the named layers (unknown names are ignored).
uint32_t LayerMask(const World& world, std::initializer_list<std::string_view> names);

// Casts a ray at most `maxDistance` long against solid and trigger colliders whose object's layer
// is in `layerMask`; fills `hit` with the nearest hit.
bool Raycast(World& world, const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit);

// Installs the Bullet-backed physics world into `world` (done by the program and by tests).
void InstallPhysics(World& world);

}  // namespace hw
