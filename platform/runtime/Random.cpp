#include "platform/runtime/Random.h"

namespace trainsim {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// Unbiased integer in [0, bound) by rejection.
std::uint64_t Below(Random& random, std::uint64_t bound) {
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    std::uint64_t r = random.NextBits();
    while (r >= limit) {
        r = random.NextBits();
    }
    return r % bound;
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    for (std::uint64_t& s : state_) {
        s = SplitMix(x);
    }
}

std::uint64_t Random::NextBits() {
    // xoshiro256**
    const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

float Random::Value() {
    const std::uint64_t k = Below(*this, std::uint64_t{kFloatSteps} + 1);
    return static_cast<float>(static_cast<double>(k) / kFloatSteps);
}

float Random::Range(float min, float max) {
    const std::uint64_t k = Below(*this, std::uint64_t{kFloatSteps} + 1);
    if (k == kFloatSteps) {
        return max;  // exactly the top end, whatever the rounding of the sum would give
    }
    const double t = static_cast<double>(k) / kFloatSteps;
    return static_cast<float>(static_cast<double>(min) + (static_cast<double>(max) - min) * t);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    const auto span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(Below(*this, span)));
}

}  // namespace trainsim
