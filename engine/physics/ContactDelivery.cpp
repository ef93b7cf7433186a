// The delivery of a step's contacts to the components of both sides, entries before stays.
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsBodies.h"
#include "engine/physics/PhysicsWorld.h"

namespace hw {

bool PhysicsWorld::Listens(Record& r, uint32_t moment) {
    // The stamps only grow, so their sum changes whenever one of them does.
    const uint64_t stamp = world_.ListenerStamp(kMomentTriggerEnter) +
                           world_.ListenerStamp(kMomentTriggerStay) +
                           world_.ListenerStamp(kMomentCollisionEnter);
    if (r.listenStamp != stamp) {
        r.listenStamp = stamp;
        r.listens = 0;
        for (const auto& c : r.collider->Object().Components())
            if (c->IsCreated() && !c->IsRemovePending()) r.listens |= c->Type().moments;
    }
    return (r.listens & moment) != 0;
}

void PhysicsWorld::DeliverSide(Record& self, Record& other, uint32_t moment) {
    Collider& s = *self.collider;
    Collider& o = *other.collider;
    if (Dead(s) || Dead(o)) return;
    const auto& components = s.Object().Components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        if (!(c.Type().moments & moment) || !c.IsCreated() || c.IsRemovePending()) continue;
        if (moment == kMomentTriggerEnter)
            c.OnTriggerEnter(o);
        else if (moment == kMomentTriggerStay)
            c.OnTriggerStay(o);
        else
            c.OnCollisionEnter(o);
        if (Dead(s) || Dead(o)) break;
    }
}

void PhysicsWorld::Deliver() {
    // The pairs stay as they are until the next step, so handlers may change the scene freely: a
    // pair whose collider has left since, or is gone or inactive, is skipped.
    // The objects of new pairs are far apart in memory: their lists of components, and then
    // the components, are asked for a few entries ahead (new pairs' colliders are all alive).
    const size_t count = entries_.size();
    for (size_t k = 0; k < count; ++k) {
        if (k + 8 < count) {
            const Pair& ahead = pairs_[entries_[k + 8]];
            for (const Record* r : {ahead.a, ahead.b})
                __builtin_prefetch(&r->collider->Object().Components());
        }
        if (k + 4 < count) {
            const Pair& ahead = pairs_[entries_[k + 4]];
            for (const Record* r : {ahead.a, ahead.b})
                __builtin_prefetch(r->collider->Object().Components().data());
        }
        if (k + 2 < count) {
            const Pair& ahead = pairs_[entries_[k + 2]];
            for (const Record* r : {ahead.a, ahead.b})
                for (const auto& c : r->collider->Object().Components())
                    __builtin_prefetch(c.get());
        }
        const Pair& p = pairs_[entries_[k]];
        const uint32_t moment = p.trigger ? kMomentTriggerEnter : kMomentCollisionEnter;
        if (Holds(p) && Listens(*p.a, moment)) DeliverSide(*p.a, *p.b, moment);
        if (Holds(p) && Listens(*p.b, moment)) DeliverSide(*p.b, *p.a, moment);
    }
    // Until a component that listens to stays has been created, there is nobody to tell.
    if (world_.ListenerStamp(kMomentTriggerStay) == 0) return;
    for (const Pair& p : pairs_) {
        if (!p.trigger) continue;
        if (Holds(p) && Listens(*p.a, kMomentTriggerStay))
            DeliverSide(*p.a, *p.b, kMomentTriggerStay);
        if (Holds(p) && Listens(*p.b, kMomentTriggerStay))
            DeliverSide(*p.b, *p.a, kMomentTriggerStay);
    }
}

}  // namespace hw
