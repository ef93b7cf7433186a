// The collider registry: records made, found and removed.
#include "engine/physics/ColliderRegistry.h"

namespace hw {

ColliderRecord* ColliderRegistry::Find(const Collider& c) const {
    if (c.physicsSlot < 0 || static_cast<size_t>(c.physicsSlot) >= records_.size()) return nullptr;
    ColliderRecord* r = records_[static_cast<size_t>(c.physicsSlot)].get();
    // A slot number in range is not enough: the slot may be empty or hold another collider's
    // record, so the back pointer must match too.
    return r && r->collider == &c ? r : nullptr;
}

void ColliderRegistry::Add(Collider& c) {
    ColliderRecord* r = Find(c);
    if (!r) {
        int slot;
        if (!freeSlots_.empty()) {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
        } else {
            slot = static_cast<int>(records_.size());
            records_.emplace_back();
        }
        records_[static_cast<size_t>(slot)] = std::make_unique<ColliderRecord>();
        r = records_[static_cast<size_t>(slot)].get();
        r->collider = &c;
        if (dynamic_cast<BoxCollider*>(&c))
            r->kind = ShapeKind::kBox;
        else if (dynamic_cast<CapsuleCollider*>(&c))
            r->kind = ShapeKind::kCapsule;
        else
            r->sized = dynamic_cast<SphereCollider*>(&c) != nullptr;
        // Slots are reused but each new record takes the next id, so TakeJoins skips a queued join
        // whose collider has been removed, even when another record now sits in its slot.
        r->id = nextId_++;
        r->slot = slot;
        c.physicsSlot = slot;
        // Last on its object's list, so an object's colliders are read in the order they came.
        ColliderRecord* on = FirstOn(&c.Object());
        if (!on) {
            c.Object().SetPhysicsLink(r);
        } else {
            while (on->nextOnObject) on = on->nextOnObject;
            on->nextOnObject = r;
        }
    }
    // A record that already existed is queued again if it is neither joined nor waiting, so
    // repeated calls do not queue it twice.
    if (!r->joined && !r->pending) {
        r->pending = true;
        joins_.push_back({r->slot, r->id});
    }
}

void ColliderRegistry::Remove(ColliderRecord& r) {
    Collider& c = *r.collider;
    GameObject& object = c.Object();
    // The walk below relies on r being on its object's list, where Add put it.
    ColliderRecord* on = FirstOn(&object);
    if (on == &r) {
        object.SetPhysicsLink(r.nextOnObject);
    } else {
        while (on->nextOnObject != &r) on = on->nextOnObject;
        on->nextOnObject = r.nextOnObject;
    }
    const int slot = r.slot;
    // Moving the record out leaves a null in the slot, which Find and TakeJoins check for, while
    // pointers to the record stay valid until FreeRemoved.
    removed_.push_back(std::move(records_[static_cast<size_t>(slot)]));
    freeSlots_.push_back(slot);
    c.physicsSlot = -1;
}

}  // namespace hw
