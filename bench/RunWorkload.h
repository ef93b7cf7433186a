// What run_workload and its engine-free yardstick share of the run workload: the eggs' random
// numbers, the circle formation's slots and the time line's constants.
#pragma once

#include <cmath>
#include <cstdint>

namespace hw::workload {

constexpr uint64_t kSeed = 12345;
constexpr int kSteps = 2000;
constexpr int kFrames = 2400;
constexpr int kDoorwayEvery = 250;

struct SplitMix {
    uint64_t state;
    uint64_t Next() {
        state += 0x9E3779B97F4A7C15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
};

// Offset of circle slot k from the group's origin, across (x) and along (z) the track: ring r
// holds 6r slots. Each is rounded to float32 on its own.
struct Slot {
    float x, z;
};
inline Slot CircleSlot(int k) {
    int r = 1;
    while (k >= 3 * r * (r + 1)) ++r;
    const int j = k - 3 * r * (r - 1);
    const double deg = (360.0 / (6 * r)) * j;
    const double rad = deg * 3.141592653589793 / 180.0;
    volatile float ox = static_cast<float>(r * std::cos(rad));
    volatile float oz = static_cast<float>(r * std::sin(rad));
    return {ox, oz};
}

}  // namespace hw::workload
