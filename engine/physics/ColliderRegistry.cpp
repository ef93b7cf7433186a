// Colliders, rigid bodies and cameras as they are added and removed: each collider gets a record
// in a slot of its own, kept on its object's list; the records join bodies at the next sync.
#include "engine/physics/PhysicsBodies.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace hw {

// The slot counts only if it is in range and its record points back at this collider; null means
// the collider has no record here.
PhysicsWorld::Record* PhysicsWorld::RecordOf(const Collider& c) const {
    if (c.physicsSlot < 0 || static_cast<size_t>(c.physicsSlot) >= records_.size()) return nullptr;
    Record* r = records_[static_cast<size_t>(c.physicsSlot)].get();
    return r && r->collider == &c ? r : nullptr;
}

// Serves both a new collider and a reactivated one: the latter still has its record, so it keeps
// its id and its place on the object's list and is only queued again.
void PhysicsWorld::AddCollider(Collider& c) {
    Record* r = RecordOf(c);
    if (!r) {
        int slot;
        if (!freeSlots_.empty()) {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
        } else {
            slot = static_cast<int>(records_.size());
            records_.emplace_back();
        }
        records_[static_cast<size_t>(slot)] = std::make_unique<Record>();
        r = records_[static_cast<size_t>(slot)].get();
        r->collider = &c;
        if (dynamic_cast<BoxCollider*>(&c))
            r->kind = ShapeKind::kBox;
        else if (dynamic_cast<CapsuleCollider*>(&c))
            r->kind = ShapeKind::kCapsule;
        else
            r->sized = dynamic_cast<SphereCollider*>(&c) != nullptr;
        // Slots are reused but ids keep counting up, so a queued slot and id tell old from new:
        // slot 3 queued with id 7, then freed and refilled, may hold id 8.
        r->id = nextColliderId_++;
        r->slot = slot;
        c.physicsSlot = slot;
        // Last on its object's list, so an object's colliders are read in the order they came.
        Record* on = objectRecords_.Find(&c.Object());
        if (!on) {
            objectRecords_.Set(&c.Object(), r);
        } else {
            while (on->nextOnObject) on = on->nextOnObject;
            on->nextOnObject = r;
        }
    }
    // The flag keeps a collider added twice before it joins from being queued twice.
    if (!r->joined && !r->pending) {
        r->pending = true;
        pendingJoins_.push_back({r->slot, r->id});
    }
}

void PhysicsWorld::DeactivateCollider(Collider& c) {
    if (Record* r = RecordOf(c)) Leave(*r);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    Record* r = RecordOf(c);
    if (!r) return;
    Leave(*r);
    GameObject* object = &c.Object();
    Record* on = objectRecords_.Find(object);
    if (on == r) {
        objectRecords_.Set(object, r->nextOnObject);
    } else {
        while (on->nextOnObject != r) on = on->nextOnObject;
        on->nextOnObject = r->nextOnObject;
    }
    if (Body* own = bodies_.Find(object)) DropBodyIfEmpty(*own);
    const int slot = r->slot;
    // Touching pairs hold plain pointers to the record, so it must outlive the removal until the
    // next contact pass has merged the pairs; its slot is free at once.
    removedRecords_.push_back(std::move(records_[static_cast<size_t>(slot)]));
    freeSlots_.push_back(slot);
    c.physicsSlot = -1;
}

void PhysicsWorld::AddRigidBody(RigidBody& rb) {
    GameObject& o = rb.Object();
    rigidBodies_[&o] = &rb;
    Body& b = BodyFor(o);
    b.rigid = &rb;
    SetMobile(b);
    RefreshSubtree(o);
    MarkDynamicsDirty(b);
}

void PhysicsWorld::RemoveRigidBody(RigidBody& rb) {
    GameObject& o = rb.Object();
    auto it = rigidBodies_.find(&o);
    // With two rigid bodies on one object the later one holds the entry, and removing the earlier
    // changes nothing.
    if (it == rigidBodies_.end() || it->second != &rb) return;
    rigidBodies_.erase(it);
    Body* b = bodies_.Find(&o);
    if (!b) return;
    Body& body = *b;
    body.rigid = nullptr;
    DestroyDynamics(body);
    MarkDynamicsDirty(body);
    // Without its rigid body the object may no longer own a body, and then the colliders beneath
    // it have to be regrouped under another owner.
    if (!IsOwner(o)) RefreshSubtree(o);
    DropBodyIfEmpty(body);
}

void PhysicsWorld::AddCamera(Camera& camera) {
    cameras_.push_back(&camera);
}

void PhysicsWorld::RemoveCamera(Camera& camera) {
    std::erase(cameras_, &camera);
}

}  // namespace hw
