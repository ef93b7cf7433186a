// The contact search: the bodies near each changed one, and the test of each close pair of
// colliders (with the solids' hysteresis) against the pair table.
#include "engine/physics/ContactSearch.h"

namespace hw {

void ContactSearch::Find(std::span<Body* const> dirty, uint64_t step) {
    step_ = step;
    for (Body* b : dirty) {
        if (b->dead || b->leaf == BoundsTree::kNone) continue;
        // The world shapes of this body's colliders are worked out once, as they are first met.
        placing_ = b;
        ++placePass_;
        if (placed_.size() < b->records.size()) {
            placed_.resize(b->records.size());
            placedPass_.resize(b->records.size(), 0);
        }
        const Aabb volume = (b->mobile ? mobileTree_ : staticTree_).Bounds(b->leaf);
        auto skip = [b](const Body* c) {
            return c == b || (c->dirty && c->id < b->id && (c->mobile || b->mobile));
        };
        candidates_.clear();
        auto collect = [&](Body* c) {
            if (!skip(c)) candidates_.push_back(c);
        };
        mobileTree_.Query<Body>(volume, stack_, collect);
        if (b->mobile) staticTree_.Query<Body>(volume, stack_, collect);
        if (!b->single) TestNearSingles(*b);
        // Bodies near each other are far apart in memory: each is asked for a few ahead.
        const size_t n = candidates_.size();
        for (size_t i = 0; i < n; ++i) {
            if (i + 8 < n) {
                __builtin_prefetch(candidates_[i + 8]);
                __builtin_prefetch(reinterpret_cast<char*>(candidates_[i + 8]) + 64);
            }
            if (i + 4 < n && candidates_[i + 4]->single)
                __builtin_prefetch(candidates_[i + 4]->single);
            TestBodies(*b, *candidates_[i]);
        }
    }
}

const Shape& ContactSearch::WorldShape(const Body& b, const ColliderRecord& r, Shape& scratch) {
    if (b.single) return b.world;
    if (&b != placing_) {
        scratch = Placed(r.local, b.rotation, b.position);
        return scratch;
    }
    // A collider of the body being tested may meet several others: it is placed once.
    if (placedPass_[r.index] != placePass_) {
        placed_[r.index] = Placed(r.local, b.rotation, b.position);
        placedPass_[r.index] = placePass_;
    }
    return placed_[r.index];
}

void ContactSearch::TestNearSingles(Body& b) {
    // The bodies of one collider near a body of many (eggs on a track near a group) go down the
    // body's tree together, as boxes in its frame; the others stay candidates.
    nearBodies_.clear();
    nearBoxes_.clear();
    const glm::mat3 toB = glm::transpose(b.rotation);
    const Vec3 toBT = -(toB * b.position);
    const bool turned = b.rotation != glm::mat3(1.0f);
    size_t kept = 0;
    const size_t n = candidates_.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 8 < n) __builtin_prefetch(candidates_[i + 8]);
        Body* c = candidates_[i];
        if (!c->single) {
            candidates_[kept++] = c;
            continue;
        }
        // Its world shape and collider are read when it meets a collider of the body.
        __builtin_prefetch(reinterpret_cast<const char*>(c) + 64);
        __builtin_prefetch(c->single);
        const Aabb& w = (c->mobile ? mobileTree_ : staticTree_).Bounds(c->leaf);
        nearBodies_.push_back(c);
        nearBoxes_.push_back(
            turned ? PlacedBounds((w.min + w.max) * 0.5f, (w.max - w.min) * 0.5f, toB, toBT)
                   : Aabb{w.min + toBT, w.max + toBT});
    }
    candidates_.resize(kept);
    Shape scratch;
    b.tree.Tighten(nearBoxes_.size());
    b.tree.QueryMany<ColliderRecord>(nearBoxes_, near_,
                                     [&](ColliderRecord* r, std::span<const uint32_t> near) {
                                         const Shape& shape = WorldShape(b, *r, scratch);
                                         for (const uint32_t i : near) {
                                             Body& c = *nearBodies_[i];
                                             TestPair(*c.single, c.world, *r, shape);
                                         }
                                     });
}

void ContactSearch::TestBodies(Body& a, Body& b) {
    // Each collider of the body with fewer colliders looks for the other's near it; a body of one
    // collider is met through its first cache lines.
    if (b.single) {
        TestAgainst(b, *b.single, a);
        return;
    }
    if (a.single) {
        TestAgainst(a, *a.single, b);
        return;
    }
    const bool aSmall = a.records.size() <= b.records.size();
    Body& small = aSmall ? a : b;
    Body& large = aSmall ? b : a;
    if (small.tree.Empty() || large.tree.Empty()) return;
    // Only the small body's colliders near the large one can touch any of its colliders: the
    // large body's bounds, seen from the small body's frame, pick them out of its tree. A pair
    // counts as close up to a little more than kContactKeep apart (a box's separating axes may
    // tell less than the distance, by up to a factor of the square root of 3), so the bounds
    // are grown by more than that.
    constexpr float kReach = 2 * kContactKeep + 0.01f;
    const glm::mat3 toSmall = glm::transpose(small.rotation);
    const Aabb& local = large.tree.RootBounds();
    const Aabb seen =
        Grown(PlacedBounds((local.min + local.max) * 0.5f, (local.max - local.min) * 0.5f,
                           toSmall * large.rotation, toSmall * (large.position - small.position)),
              kReach);
    nearRecords_.clear();
    small.tree.Query<ColliderRecord>(seen, stack_,
                                     [this](ColliderRecord* r) { nearRecords_.push_back(r); });
    if (nearRecords_.empty()) return;
    // Their world shapes, and their bounds in the large body's frame, go down its tree together;
    // each collider of the large body they meet is placed in the world once.
    const glm::mat3 toLarge = glm::transpose(large.rotation);
    const Vec3 toLargeT = -(toLarge * large.position);
    nearShapes_.clear();
    pairBoxes_.clear();
    for (ColliderRecord* rs : nearRecords_) {
        Shape scratch;
        nearShapes_.push_back(WorldShape(small, *rs, scratch));
        pairBoxes_.push_back(
            Grown(BoundsOf(Placed(nearShapes_.back(), toLarge, toLargeT)), kTreeMargin));
    }
    large.tree.QueryMany<ColliderRecord>(
        pairBoxes_, near_, [&](ColliderRecord* rc, std::span<const uint32_t> near) {
            Shape scratch;
            const Shape& wc = WorldShape(large, *rc, scratch);
            for (const uint32_t i : near) TestPair(*nearRecords_[i], nearShapes_[i], *rc, wc);
        });
}

void ContactSearch::TestAgainst(Body& b, ColliderRecord& rs, Body& c) {
    Shape scratch;
    const Shape& ws = WorldShape(b, rs, scratch);
    if (c.single) {
        TestPair(rs, ws, *c.single, c.world);
        return;
    }
    // The other body's colliders near this one, found in the other's frame.
    const glm::mat3 toC = glm::transpose(c.rotation);
    const Shape inC = Placed(ws, toC, -(toC * c.position));
    hits_.clear();
    c.tree.Query<ColliderRecord>(Grown(BoundsOf(inC), kTreeMargin), stack_,
                                 [this](ColliderRecord* r) { hits_.push_back(r); });
    Shape other;
    for (ColliderRecord* rc : hits_) TestPair(rs, ws, *rc, WorldShape(c, *rc, other));
}

void ContactSearch::TestPair(ColliderRecord& ra, const Shape& wa, ColliderRecord& rb,
                             const Shape& wb) {
    // The shapes first: most pairs tested are apart, and are left without reading more of them.
    float gap;
    bool overlap;  // touching as a trigger touches
    if (wa.kind == ShapeKind::kSphere && wb.kind == ShapeKind::kSphere) {
        const float reach = wa.radius + wb.radius;
        const float d = CenterDistance(wa, wb);
        overlap = d <= reach;
        gap = d - reach;
    } else {
        // What follows asks of a solid pair only whether the gap is within kContactOffset (or
        // kContactKeep), and of a trigger pair whether they overlap: a gap known to be that small
        // is enough.
        gap = Separation(wa, wb, kContactKeep, ra.trigger || rb.trigger ? 0.0f : kContactOffset);
        overlap = gap <= 0;
    }
    if (!overlap && gap > kContactKeep) return;
    const uint64_t key = PairKey(ra.id, rb.id);
    const bool trigger = ra.trigger || rb.trigger;
    auto existing = [&] {
        const int i = pairs_.Find(key);
        return i >= 0 && PairTable::Holds(pairs_.At(i)) ? i : -1;
    };
    int found = -1;
    bool touching;
    if (trigger) {
        touching = overlap;
    } else {
        found = existing();
        touching = gap <= (found >= 0 ? kContactKeep : kContactOffset);
    }
    if (!touching) return;
    if (trigger) found = existing();
    if (found >= 0) {
        // A side destroyed since the pair formed is not told again, and leaves with its removal.
        pairs_.At(found).seen = step_;
        return;
    }
    ContactPair p;
    p.key = key;
    p.a = ra.id < rb.id ? &ra : &rb;
    p.b = ra.id < rb.id ? &rb : &ra;
    p.epochA = p.a->epoch;
    p.epochB = p.b->epoch;
    p.seen = step_;
    p.trigger = trigger;
    pairs_.Add(p);
}

}  // namespace hw
