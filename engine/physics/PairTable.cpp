// The touching pairs: one list in delivery order with a hash index by the two colliders, into
// which each step's new pairs are merged.
#include <algorithm>

#include "engine/physics/PhysicsBodies.h"
#include "engine/physics/PhysicsWorld.h"

namespace hw {

size_t PhysicsWorld::ContactCount() const {
    return static_cast<size_t>(std::count_if(pairs_.begin(), pairs_.end(), Holds));
}

void PhysicsWorld::IndexPairs() {
    size_t capacity = 64;
    while (capacity < 2 * pairs_.size()) capacity *= 2;
    pairIndex_.assign(capacity, 0);
    pairIndexSlot_.resize(capacity);
    const size_t mask = capacity - 1;
    for (size_t k = 0; k < pairs_.size(); ++k) {
        size_t i = PairHash(pairs_[k].key) & mask;
        while (pairIndex_[i] != 0) i = (i + 1) & mask;
        pairIndex_[i] = pairs_[k].key;
        pairIndexSlot_[i] = static_cast<uint32_t>(k);
    }
}

void PhysicsWorld::MergePairs() {
    // Pairs not found again end if one side changed; pairs where both stood still keep.
    auto stands = [](const Pair& p) {
        const Body* a = p.a->body;
        const Body* b = p.b->body;
        return Holds(p) && a && b && a != b && !a->dirty && !b->dirty;
    };
    // A new pair with a side that is gone or inactive does not form. Their colliders and objects
    // are far apart in memory: each is asked for a few pairs ahead (an object's flags lie in its
    // first two cache lines).
    size_t live = 0;
    const size_t count = newPairs_.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + 8 < count) {
            __builtin_prefetch(newPairs_[i + 8].a->collider);
            __builtin_prefetch(newPairs_[i + 8].b->collider);
        }
        if (i + 4 < count) {
            for (const Record* r : {newPairs_[i + 4].a, newPairs_[i + 4].b}) {
                const char* object = reinterpret_cast<const char*>(&r->collider->Object());
                __builtin_prefetch(object);
                __builtin_prefetch(object + 64);
            }
        }
        const Pair& p = newPairs_[i];
        if (!Dead(*p.a->collider) && !Dead(*p.b->collider)) newPairs_[live++] = p;
    }
    newPairs_.resize(live);
    auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
    std::sort(newPairs_.begin(), newPairs_.end(), byKey);
    merged_.clear();
    entries_.clear();
    size_t j = 0;
    auto takeNew = [&] {
        entries_.push_back(static_cast<uint32_t>(merged_.size()));
        merged_.push_back(newPairs_[j++]);
    };
    for (const Pair& p : pairs_) {
        while (j < newPairs_.size() && newPairs_[j].key < p.key) takeNew();
        if (p.seen == stepIndex_ || stands(p)) merged_.push_back(p);
    }
    while (j < newPairs_.size()) takeNew();
    pairs_.swap(merged_);
    newPairs_.clear();
    IndexPairs();
}

}  // namespace hw
