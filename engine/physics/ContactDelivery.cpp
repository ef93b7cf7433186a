// Contact delivery: entries, then stays, told to the listening components of both sides.
#include "engine/physics/ContactDelivery.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace hw {

bool ContactDelivery::Listens(ColliderRecord& r, uint32_t moment) {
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

void ContactDelivery::DeliverSide(ColliderRecord& self, ColliderRecord& other, uint32_t moment) {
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

void ContactDelivery::Deliver(const PairTable& table) {
    const std::vector<ContactPair>& pairs = table.Pairs();
    const std::vector<uint32_t>& entries = table.Entries();
    // The objects of new pairs are far apart in memory: their lists of components, and then
    // the components, are asked for a few entries ahead (new pairs' colliders are all alive).
    const size_t count = entries.size();
    for (size_t k = 0; k < count; ++k) {
        if (k + 8 < count) {
            const ContactPair& ahead = pairs[entries[k + 8]];
            for (const ColliderRecord* r : {ahead.a, ahead.b})
                __builtin_prefetch(&r->collider->Object().Components());
        }
        if (k + 4 < count) {
            const ContactPair& ahead = pairs[entries[k + 4]];
            for (const ColliderRecord* r : {ahead.a, ahead.b})
                __builtin_prefetch(r->collider->Object().Components().data());
        }
        if (k + 2 < count) {
            const ContactPair& ahead = pairs[entries[k + 2]];
            for (const ColliderRecord* r : {ahead.a, ahead.b})
                for (const auto& c : r->collider->Object().Components())
                    __builtin_prefetch(c.get());
        }
        const ContactPair& p = pairs[entries[k]];
        const uint32_t moment = p.trigger ? kMomentTriggerEnter : kMomentCollisionEnter;
        if (PairTable::Holds(p) && Listens(*p.a, moment)) DeliverSide(*p.a, *p.b, moment);
        if (PairTable::Holds(p) && Listens(*p.b, moment)) DeliverSide(*p.b, *p.a, moment);
    }
    // Until a component that listens to stays has been created, there is nobody to tell.
    if (world_.ListenerStamp(kMomentTriggerStay) == 0) return;
    for (const ContactPair& p : pairs) {
        if (!p.trigger) continue;
        if (PairTable::Holds(p) && Listens(*p.a, kMomentTriggerStay))
            DeliverSide(*p.a, *p.b, kMomentTriggerStay);
        if (PairTable::Holds(p) && Listens(*p.b, kMomentTriggerStay))
            DeliverSide(*p.b, *p.a, kMomentTriggerStay);
    }
}

}  // namespace hw
