// The collider registry: a record for each collider, in a slot of its own (the collider keeps
// the slot's number), the records of each object in the order their colliders came (the object
// holds the first), and the records waiting to join a body at the next sync. A removed collider's
// record is freed after the next contact pass, since pairs may still point at it. Part of the
// physics world (engine internal).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsBodies.h"

namespace hw {

class ColliderRegistry {
  public:
    // The record of `c`, or nullptr when it has none.
    ColliderRecord* Find(const Collider& c) const;
    // Gives `c` a record when it has none, and queues the record to join at the next sync unless
    // it is joined or queued already.
    void Add(Collider& c);
    // Takes the record of a collider being removed (which has left its body) off its object's
    // list and frees its slot.
    void Remove(ColliderRecord& r);
    // Frees the records removed since the last call (after a contact pass).
    void FreeRemoved() { removed_.clear(); }

    // The first record of the colliders on `o` (the others follow through nextOnObject), which
    // the object holds.
    static ColliderRecord* FirstOn(const GameObject* o) {
        return static_cast<ColliderRecord*>(o->PhysicsLink());
    }

    // Calls join(record) for each record queued since the last call that is still waiting;
    // answers whether any were queued.
    template <class F>
    bool TakeJoins(F&& join) {
        if (joins_.empty()) return false;
        auto joins = std::move(joins_);
        joins_.clear();
        for (auto [slot, id] : joins) {
            ColliderRecord* r = records_[static_cast<size_t>(slot)].get();
            if (r && r->id == id && r->pending) join(*r);
        }
        return true;
    }

  private:
    uint32_t nextId_ = 1;
    std::vector<std::unique_ptr<ColliderRecord>> records_;  // by Collider::physicsSlot
    std::vector<std::unique_ptr<ColliderRecord>> removed_;  // freed after the next contact pass
    std::vector<int> freeSlots_;
    std::vector<std::pair<int, uint32_t>> joins_;  // slot and collider id
};

}  // namespace hw
