// Seedable random numbers (splitmix64), identical on every platform so that runs replay exactly.
#pragma once

#include <cstdint>

namespace hw {

class Random {
  public:
    explicit Random(uint64_t seed = 1) : state_(seed) {}
    void Seed(uint64_t seed) { state_ = seed; }

    uint64_t Next();
    // Uniform double in [0, 1) with 53 bits.
    double Unit();
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);

  private:
    uint64_t state_;
};

}  // namespace hw
