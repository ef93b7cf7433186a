// The pair table against a map of pairs: through steps of pairs found, seen again, ended by a side
// leaving and kept by bodies standing still, the table holds exactly the pairs the rules keep, in
// key order, names the new ones as its entries and finds every pair by its key.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PairTable.h"

namespace hw {
namespace {

struct Expected {
    uint32_t a = 0, b = 0;  // ids
    uint32_t epochA = 0, epochB = 0;
    uint64_t seen = 0;
    bool trigger = false;
};

TEST(PairTable, MergesLikeAReferenceMapThroughManySteps) {
    uint64_t seed = 11;
    auto below = [&seed](uint32_t n) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>((seed >> 33) % n);
    };
    // The records point at live colliders, far apart in a world of their own.
    World world;
    constexpr uint32_t kColliders = 60;
    std::vector<std::unique_ptr<Body>> bodies;
    for (int i = 0; i < 12; ++i) bodies.push_back(std::make_unique<Body>());
    std::vector<ColliderRecord> records(kColliders);
    for (uint32_t i = 0; i < kColliders; ++i) {
        GameObject& o = world.CreateObject("collider");
        o.SetLocalPosition({10.0f * static_cast<float>(i), 0, 0});
        records[i].collider = &o.Add<SphereCollider>();
        records[i].id = i + 1;
        records[i].body = bodies[below(12)].get();
    }
    world.Frame(kPhysicsStep);  // the colliders are created

    PairTable table;
    std::map<uint64_t, Expected> reference;
    auto record = [&](uint32_t id) -> ColliderRecord& { return records[id - 1]; };
    auto holds = [&](const Expected& e) {
        return record(e.a).epoch == e.epochA && record(e.b).epoch == e.epochB;
    };
    EXPECT_EQ(table.Find(PairKey(1, 2)), -1);
    size_t largest = 0;
    for (uint64_t step = 1; step <= 300; ++step) {
        SCOPED_TRACE(step);
        for (auto& b : bodies) b->dirty = below(5) == 0;
        for (ColliderRecord& r : records) {
            // Some leave (ending their pairs) and come back on another body or none; a few
            // objects go inactive, so that pairs found with them do not form.
            if (below(30) == 0) {
                ++r.epoch;
                r.body = below(4) == 0 ? nullptr : bodies[below(12)].get();
            }
            if (below(50) == 0) r.collider->Object().SetActive(!r.collider->Object().ActiveSelf());
        }
        // Pairs that hold are seen again now and then, as the search marks them.
        for (auto& [key, e] : reference) {
            if (!holds(e) || below(3) != 0) continue;
            table.At(table.Find(key)).seen = step;
            e.seen = step;
        }
        // New pairs: never one the table holds (the search sees those instead), each once.
        std::map<uint64_t, ContactPair> found;
        const uint32_t count = below(4) == 0 ? 0 : below(60);
        for (uint32_t k = 0; k < count; ++k) {
            const uint32_t x = 1 + below(kColliders), y = 1 + below(kColliders);
            const uint64_t key = PairKey(x, y);
            if (x == y || found.count(key)) continue;
            if (auto it = reference.find(key); it != reference.end() && holds(it->second)) continue;
            ContactPair p;
            p.key = key;
            p.a = &record(std::min(x, y));
            p.b = &record(std::max(x, y));
            p.epochA = p.a->epoch;
            p.epochB = p.b->epoch;
            p.seen = step;
            p.trigger = below(2) == 0;
            found[key] = p;
        }
        // Added in no order: the merge sorts them.
        std::vector<ContactPair> shuffled;
        for (auto& [key, p] : found)
            shuffled.insert(shuffled.begin() + below(static_cast<uint32_t>(shuffled.size() + 1)),
                            p);
        for (const ContactPair& p : shuffled) table.Add(p);
        table.Merge(step);

        std::erase_if(reference, [&](const auto& entry) {
            const Expected& e = entry.second;
            const Body* a = record(e.a).body;
            const Body* b = record(e.b).body;
            const bool stood = holds(e) && a && b && a != b && !a->dirty && !b->dirty;
            return !(e.seen == step || stood);
        });
        std::set<uint64_t> entries;
        for (auto& [key, p] : found) {
            if (Dead(*p.a->collider) || Dead(*p.b->collider)) continue;
            reference[key] = {p.a->id, p.b->id, p.epochA, p.epochB, step, p.trigger};
            entries.insert(key);
        }

        const std::vector<ContactPair>& pairs = table.Pairs();
        ASSERT_EQ(pairs.size(), reference.size());
        size_t place = 0, holding = 0;
        for (const auto& [key, e] : reference) {
            const ContactPair& p = pairs[place];
            ASSERT_EQ(p.key, key);
            EXPECT_EQ(p.a->id, e.a);
            EXPECT_EQ(p.b->id, e.b);
            EXPECT_EQ(p.epochA, e.epochA);
            EXPECT_EQ(p.epochB, e.epochB);
            EXPECT_EQ(p.seen, e.seen);
            EXPECT_EQ(p.trigger, e.trigger);
            EXPECT_EQ(table.Find(key), static_cast<int>(place));
            holding += holds(e);
            ++place;
        }
        EXPECT_EQ(table.Count(), holding);
        std::vector<uint64_t> told;
        for (const uint32_t entry : table.Entries()) told.push_back(pairs[entry].key);
        EXPECT_EQ(told, std::vector<uint64_t>(entries.begin(), entries.end()));
        for (int k = 0; k < 20; ++k) {
            const uint64_t key = PairKey(1 + below(kColliders), 1 + below(kColliders));
            if (!reference.count(key)) {
                EXPECT_EQ(table.Find(key), -1);
            }
        }
        largest = std::max(largest, pairs.size());
    }
    // The index grew past its first size on the way.
    EXPECT_GT(largest, 64u);
}

}  // namespace
}  // namespace hw
