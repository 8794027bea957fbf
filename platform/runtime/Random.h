// The game's one random source: seedable, so a headless run with the same seed plays the same.
#pragma once

#include <cstdint>

namespace trainsim {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x7261696eULL) { Seed(seed); }
    void Seed(std::uint64_t seed);

    // Uniform in [min, max], both ends possible.
    float Range(float min, float max);
    // Uniform integer in [minInclusive, maxExclusive); min when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform in [0, 1], both ends possible.
    float Value();

    std::uint64_t NextBits();

    // Steps of the float range: a draw is min + (max - min) * k / kFloatSteps, k in [0,
    // kFloatSteps].
    static constexpr std::uint32_t kFloatSteps = 1u << 24;

private:
    std::uint64_t state_[4] = {};
};

}  // namespace trainsim
