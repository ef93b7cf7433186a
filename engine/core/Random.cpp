/*
 * Every draw advances one shared state, so the order and number of calls decide all later values.
 */
#include "engine/core/Random.h"

namespace hw {

uint64_t Random::Next() {
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Random::Unit() {
    // The top 53 bits divided by 2^53 stay below 1.
    return static_cast<double>(Next() >> 11) / 9007199254740992.0;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, since the span can exceed an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps the draw uniform for spans that do not divide 2^64.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // With a span of 10 the top six 64-bit values are redrawn, leaving each remainder equally
    // likely.
    uint64_t x;
    do {
        x = Next();
    } while (x >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(x % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + static_cast<float>(Unit()) * (maxInclusive - minInclusive);
}

}  // namespace hw
