// The contact search against a scan of every pair of colliders, on small random scenes of turned
// bodies of one collider and of many, static and mobile, some changed: after a step from nothing
// and after each of several steps of small moves (where solids keep touching a little farther
// than they start), the pairs are exactly those the scan finds touching, or kept because neither
// side changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactSearch.h"
#include "engine/physics/PairTable.h"

namespace hw {
namespace {

struct Scene {
    std::vector<std::unique_ptr<Body>> bodies;
    std::vector<std::unique_ptr<ColliderRecord>> records;
    BoundsTree statics;
    BoundsTree mobiles;
};

// Where the contact search finds a body, as body sync leaves it.
void Place(Body& b, Scene& scene) {
    b.single = b.records.size() == 1 ? b.records[0] : nullptr;
    if (b.single) b.world = Placed(b.single->local, b.rotation, b.position);
    BoundsTree& tree = b.mobile ? scene.mobiles : scene.statics;
    if (b.leaf == BoundsTree::kNone)
        b.leaf = tree.Insert(WorldBounds(b), &b);
    else
        tree.Update(b.leaf, WorldBounds(b));
}

// Whether two colliders in the world touch as the contact test decides, given whether they
// touched before; nullopt when the two orders of the test disagree (a tie within rounding).
std::optional<bool> Touches(const ColliderRecord& a, const Shape& wa, const ColliderRecord& b,
                            const Shape& wb, bool before) {
    auto test = [&](const Shape& x, const Shape& y) {
        float gap;
        bool overlap;
        if (x.kind == ShapeKind::kSphere && y.kind == ShapeKind::kSphere) {
            gap = CenterDistance(x, y) - (x.radius + y.radius);
            overlap = CenterDistance(x, y) <= x.radius + y.radius;
        } else {
            gap = Separation(x, y);
            overlap = gap <= 0;
        }
        if (a.trigger || b.trigger) return overlap;
        return gap <= (before ? kContactKeep : kContactOffset);
    };
    const bool one = test(wa, wb), other = test(wb, wa);
    if (one != other) return std::nullopt;
    return one;
}

TEST(ContactSearch, FindsWhatAScanOfEveryPairFinds) {
    int keptFarther = 0;
    for (uint64_t seed : {3u, 17u, 29u, 101u, 977u}) {
        SCOPED_TRACE(seed);
        auto unit = [&seed] {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            return static_cast<float>(seed >> 40) / 16777216.0f;
        };
        auto between = [&](float lo, float hi) { return lo + (hi - lo) * unit(); };
        auto turn = [&] {
            return glm::mat3_cast(glm::normalize(
                Quat(between(-1, 1), between(-1, 1), between(-1, 1), between(-1, 1))));
        };
        Scene scene;
        // Thirty bodies of one collider and four of many in an 8 x 3 x 8 box; a body of many
        // spreads its colliders up to three units around it.
        for (int k = 0; k < 34; ++k) {
            auto body = std::make_unique<Body>();
            Body& b = *body;
            b.id = static_cast<uint64_t>(k + 1);
            b.mobile = unit() < 0.5f;
            b.position = {between(-4, 4), between(-1.5f, 1.5f), between(-4, 4)};
            b.rotation = unit() < 0.3f ? glm::mat3(1.0f) : turn();
            const int colliders = k < 30 ? 1 : 5 + static_cast<int>(unit() * 25);
            for (int i = 0; i < colliders; ++i) {
                auto record = std::make_unique<ColliderRecord>();
                ColliderRecord& r = *record;
                r.id = static_cast<uint32_t>(scene.records.size() + 1);
                r.body = &b;
                r.trigger = unit() < 0.5f;
                Shape& s = r.local;
                s.kind = static_cast<ShapeKind>(static_cast<int>(unit() * 3));
                if (colliders > 1) s.center = {between(-3, 3), between(-1, 1), between(-3, 3)};
                s.axes = turn();
                s.radius = between(0.2f, 0.7f);
                s.half = {between(0.2f, 0.7f), between(0.2f, 0.7f), between(0.2f, 0.7f)};
                s.halfSegment = s.kind == ShapeKind::kCapsule ? between(0, 0.5f) : 0;
                r.index = static_cast<uint32_t>(b.records.size());
                r.leaf = b.tree.Insert(BoundsOf(s), &r);
                b.records.push_back(&r);
                scene.records.push_back(std::move(record));
            }
            Place(b, scene);
            scene.bodies.push_back(std::move(body));
        }
        // The pair table turns dead colliders away: the records point at live ones.
        World world;
        for (auto& r : scene.records) {
            GameObject& o = world.CreateObject("collider");
            o.SetLocalPosition({10.0f * static_cast<float>(r->id), 100, 0});
            r->collider = &o.Add<SphereCollider>();
        }
        world.Frame(kPhysicsStep);

        PairTable table;
        ContactSearch search(scene.statics, scene.mobiles, table);
        std::set<uint64_t> before;  // the pairs after the last step
        for (uint64_t step = 1; step <= 8; ++step) {
            SCOPED_TRACE(step);
            // Every body has just appeared; then a third of them change, the mobile ones moving
            // a little.
            std::vector<Body*> dirty;
            for (auto& b : scene.bodies) {
                b->dirty = step == 1 || unit() < 0.33f;
                if (!b->dirty) continue;
                if (step > 1 && b->mobile) {
                    b->position += Vec3(between(-0.05f, 0.05f), between(-0.05f, 0.05f),
                                        between(-0.05f, 0.05f));
                    Place(*b, scene);
                }
                dirty.push_back(b.get());
            }
            search.Find(dirty, step);
            table.Merge(step);

            // The scan: statics never meet statics, and a pair neither of whose bodies changed
            // is not tested again.
            std::map<uint64_t, bool> expected;  // key, and whether a tie allows either answer
            for (auto& ra : scene.records) {
                for (auto& rb : scene.records) {
                    const Body& a = *ra->body;
                    const Body& b = *rb->body;
                    if (ra->id >= rb->id || &a == &b) continue;
                    const uint64_t key = PairKey(ra->id, rb->id);
                    const bool was = before.count(key) > 0;
                    if (!(a.dirty || b.dirty) || !(a.mobile || b.mobile)) {
                        if (was) expected[key] = false;
                        continue;
                    }
                    const Shape wa = Placed(ra->local, a.rotation, a.position);
                    const Shape wb = Placed(rb->local, b.rotation, b.position);
                    const std::optional<bool> now = Touches(*ra, wa, *rb, wb, was);
                    if (!now)
                        expected[key] = true;
                    else if (*now)
                        expected[key] = false;
                    // Solids that would not have started touching where they are now.
                    if (was && now.value_or(false) &&
                        !Touches(*ra, wa, *rb, wb, false).value_or(true))
                        ++keptFarther;
                }
            }
            // The scene is dense enough to mean something.
            ASSERT_GT(std::count_if(expected.begin(), expected.end(),
                                    [](const auto& e) { return !e.second; }),
                      20);
            std::set<uint64_t> found;
            for (const ContactPair& p : table.Pairs()) {
                EXPECT_EQ(p.trigger, p.a->trigger || p.b->trigger);
                found.insert(p.key);
                if (!expected.count(p.key)) ADD_FAILURE() << "not touching: " << p.key;
            }
            for (const auto& [key, tie] : expected)
                if (!tie && !found.count(key)) ADD_FAILURE() << "missed: " << key;
            for (auto& b : scene.bodies) b->dirty = false;
            before = found;
        }
    }
    EXPECT_GT(keptFarther, 0);
}

TEST(ContactSearch, ACapsuleNearABoxStopsAtAGapSmallEnough) {
    // A unit box, square or turned 45 degrees about z (its top a ridge along z), and a capsule of
    // radius 0.25 lying along x just above, on or in its top: level (over the ridge the closest
    // point is inside the segment, found by the search), raised at one end, and steep, touching at
    // its lower end. A gap at or below the floor asked comes back at or below it; any other comes
    // back as the whole search gives it.
    const float radius = 0.25f;
    for (const float turn : {0.0f, 0.785398f}) {
        Shape box;
        box.kind = ShapeKind::kBox;
        box.half = {0.5f, 0.5f, 0.5f};
        box.axes = glm::mat3(Vec3(std::cos(turn), std::sin(turn), 0),
                             Vec3(-std::sin(turn), std::cos(turn), 0), Vec3(0, 0, 1));
        const float top = 0.5f * (std::cos(turn) + std::sin(turn));
        for (const float tilt : {0.0f, 0.3f, -1.2f}) {
            const Vec3 along(std::cos(tilt), std::sin(tilt), 0);
            for (const float gap : {-0.1f, 0.0f, 0.005f, 0.02f, 0.1f, 1.0f}) {
                for (const float below : {0.0f, kContactOffset}) {
                    SCOPED_TRACE(testing::Message()
                                 << turn << " " << tilt << " " << gap << " " << below);
                    Shape capsule;
                    capsule.kind = ShapeKind::kCapsule;
                    capsule.radius = radius;
                    capsule.halfSegment = 0.8f;
                    // The capsule's own y axis runs along the world's x, turned up by `tilt`; a
                    // steep one has its lower end at the point given.
                    capsule.axes =
                        glm::mat3(glm::cross(along, Vec3(0, 0, 1)), along, Vec3(0, 0, 1));
                    capsule.center = Vec3(0.3f, top + gap + radius, 0) -
                                     along * (tilt < 0 ? capsule.halfSegment : 0.0f);
                    const float whole = Separation(capsule, box);
                    const float quick =
                        Separation(capsule, box, std::numeric_limits<float>::infinity(), below);
                    if (whole <= below)
                        EXPECT_LE(quick, below);
                    else
                        EXPECT_EQ(quick, whole);
                    EXPECT_EQ(Separation(box, capsule, std::numeric_limits<float>::infinity(),
                                         below) <= below,
                              whole <= below);
                }
            }
        }
    }
}

}  // namespace
}  // namespace hw
