// The pair table's merge of a step's pairs and its index.
#include "engine/physics/PairTable.h"

#include <algorithm>

namespace hw {

size_t PairTable::Count() const {
    return static_cast<size_t>(std::count_if(pairs_.begin(), pairs_.end(), Holds));
}

void PairTable::Index() {
    size_t capacity = 64;
    while (capacity < 2 * pairs_.size()) capacity *= 2;
    index_.assign(capacity, 0);
    indexSlot_.resize(capacity);
    const size_t mask = capacity - 1;
    for (size_t k = 0; k < pairs_.size(); ++k) {
        size_t i = Hash(pairs_[k].key) & mask;
        while (index_[i] != 0) i = (i + 1) & mask;
        index_[i] = pairs_[k].key;
        indexSlot_[i] = static_cast<uint32_t>(k);
    }
}

void PairTable::Merge(uint64_t step) {
    // Pairs not found again end if one side changed; pairs where both stood still keep.
    auto stands = [](const ContactPair& p) {
        const Body* a = p.a->body;
        const Body* b = p.b->body;
        return Holds(p) && a && b && a != b && !a->dirty && !b->dirty;
    };
    // A new pair with a side that is gone or inactive does not form. Their colliders and objects
    // are far apart in memory: each is asked for a few pairs ahead (an object's flags lie in its
    // first two cache lines).
    size_t live = 0;
    const size_t count = found_.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + 8 < count) {
            __builtin_prefetch(found_[i + 8].a->collider);
            __builtin_prefetch(found_[i + 8].b->collider);
        }
        if (i + 4 < count) {
            for (const ColliderRecord* r : {found_[i + 4].a, found_[i + 4].b}) {
                const char* object = reinterpret_cast<const char*>(&r->collider->Object());
                __builtin_prefetch(object);
                __builtin_prefetch(object + 64);
            }
        }
        const ContactPair& p = found_[i];
        if (!Dead(*p.a->collider) && !Dead(*p.b->collider)) found_[live++] = p;
    }
    found_.resize(live);
    auto byKey = [](const ContactPair& x, const ContactPair& y) { return x.key < y.key; };
    std::sort(found_.begin(), found_.end(), byKey);
    merged_.clear();
    entries_.clear();
    size_t j = 0;
    auto takeNew = [&] {
        entries_.push_back(static_cast<uint32_t>(merged_.size()));
        merged_.push_back(found_[j++]);
    };
    // A step that ends no pair and starts none leaves the list as it was, and its index with it.
    bool same = found_.empty();
    for (const ContactPair& p : pairs_) {
        while (j < found_.size() && found_[j].key < p.key) takeNew();
        if (p.seen == step || stands(p))
            merged_.push_back(p);
        else
            same = false;
    }
    while (j < found_.size()) takeNew();
    pairs_.swap(merged_);
    found_.clear();
    if (!same) Index();
}

}  // namespace hw
