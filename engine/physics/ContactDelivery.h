// Contact delivery: tells a step's contacts to the components of both sides, the entries of the
// new pairs first, then a stay for every trigger pair; only objects with a component that
// overrides a moment hear it. Each record keeps which moments its object's components listen to,
// read again when the world's listener stamps change. Part of the physics world (engine
// internal).
#pragma once

#include <cstdint>

#include "engine/physics/PairTable.h"
#include "engine/physics/PhysicsBodies.h"

namespace hw {

class World;

class ContactDelivery {
  public:
    explicit ContactDelivery(World& world) : world_(world) {}

    // The pairs stay as they are until the next step, so handlers may change the scene freely:
    // a pair whose collider has left since, or is gone or inactive, is skipped.
    void Deliver(const PairTable& table);

  private:
    bool Listens(ColliderRecord& r, uint32_t moment);
    void DeliverSide(ColliderRecord& self, ColliderRecord& other, uint32_t moment);

    World& world_;
};

}  // namespace hw
