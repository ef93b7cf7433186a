// Ray casts against the bodies in the trees of world bounds: each body's own tree leads to its
// colliders, whose shapes are tested exactly in the body's frame. Part of the physics world
// (engine internal); game code casts through Physics.h.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/BoundsTree.h"
#include "engine/physics/Physics.h"

namespace hw {

// The walks' stacks, kept by the caller so that a cast allocates nothing.
struct RayScratch {
    std::vector<int> bodies;
    std::vector<int> colliders;
};

// The nearest hit of `ray` within `maxDistance` on a live collider whose object's layer is in
// `layerMask`, among the bodies of both trees. `layerStamp` is the world's layer stamp: a body
// keeps the layers of its colliders from one change of any object's layer to the next.
bool CastRay(const BoundsTree& staticTree, const BoundsTree& mobileTree, const Ray& ray,
             float maxDistance, uint32_t layerMask, uint64_t layerStamp, RaycastHit& hit,
             RayScratch& scratch);

}  // namespace hw
