// The address map behind the physics world's bodies: after any mix of sets and erasures (which
// shift entries back into freed places) every key answers what a reference map answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/physics/PointerMap.h"

namespace hw {
namespace {

TEST(PointerMap, AgreesWithAReferenceMapThroughSetsAndErasures) {
    std::vector<int> keys(3000), values(3000);
    PointerMap<int, int> map;
    std::unordered_map<const int*, int*> reference;
    uint64_t seed = 11;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<size_t>(seed >> 33);
    };
    for (int round = 0; round < 20000; ++round) {
        const size_t k = next() % keys.size();
        if (next() % 3 == 0) {
            map.Erase(&keys[k]);
            reference.erase(&keys[k]);
        } else {
            int* v = &values[next() % values.size()];
            map.Set(&keys[k], v);
            reference[&keys[k]] = v;
        }
    }
    ASSERT_EQ(map.Size(), reference.size());
    for (const int& key : keys) {
        auto it = reference.find(&key);
        EXPECT_EQ(map.Find(&key), it == reference.end() ? nullptr : it->second);
    }
    size_t visited = 0;
    map.ForEach([&](const int* key, int* value) {
        EXPECT_EQ(reference.at(key), value);
        ++visited;
    });
    EXPECT_EQ(visited, reference.size());
}

}  // namespace
}  // namespace hw
