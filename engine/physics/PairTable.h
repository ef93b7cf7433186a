// The pair table: the colliders now touching, one list in delivery order (by the pair's key)
// with a hash index by key, and the pairs found in a step, merged into the list at its end.
// A pair holds while both sides stay joined: leaving bumps a collider's epoch, which ends its
// pairs without looking for them. Part of the physics world (engine internal).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsBodies.h"

namespace hw {

// Two colliders in contact.
struct ContactPair {
    uint64_t key = 0;             // the colliders' ids, the side that joined first in the high half
    ColliderRecord* a = nullptr;  // the side that joined first
    ColliderRecord* b = nullptr;
    uint32_t epochA = 0;
    uint32_t epochB = 0;
    uint64_t seen = 0;  // the last step that found them touching
    bool trigger = false;
};

inline uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

class PairTable {
  public:
    // Whether neither side has left since the pair formed.
    static bool Holds(const ContactPair& p) {
        return p.a->epoch == p.epochA && p.b->epoch == p.epochB;
    }

    // The place of the pair with `key` in Pairs(), or -1 (inline for the contact test, which asks
    // for every close pair).
    int Find(uint64_t key) const {
        if (index_.empty()) return -1;
        const size_t mask = index_.size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            if (index_[i] == key) return static_cast<int>(indexSlot_[i]);
            if (index_[i] == 0) return -1;
        }
    }
    ContactPair& At(int place) { return pairs_[static_cast<size_t>(place)]; }

    // A pair found touching in this step that was not in the table.
    void Add(const ContactPair& p) { found_.push_back(p); }

    // Ends the step: the pairs found join the table in key order unless a side is gone or
    // inactive; a pair not seen in `step` stays only while it holds and both sides stood still
    // (their bodies are not dirty).
    void Merge(uint64_t step);

    // The pairs in delivery order, and the places in it of those new in the last merge.
    const std::vector<ContactPair>& Pairs() const { return pairs_; }
    const std::vector<uint32_t>& Entries() const { return entries_; }

    // The pairs that hold.
    size_t Count() const;

  private:
    static size_t Hash(uint64_t key) {
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32);
    }
    void Index();

    std::vector<ContactPair> pairs_;   // by key: the delivery order
    std::vector<uint64_t> index_;      // open addressing: key, or 0 when free
    std::vector<uint32_t> indexSlot_;  // the pair's place in pairs_, next to its key
    std::vector<ContactPair> found_;   // found this step, not in pairs_ before
    std::vector<ContactPair> merged_;
    std::vector<uint32_t> entries_;  // new pairs (places in pairs_), told before every stay
};

}  // namespace hw
