// The game's random source: range ends, uniformity and repeatability from a seed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/runtime/Random.h"

namespace trainsim {
namespace {

TEST(RandomTest, FloatRangeReachesBothEndsAndNothingOutside) {
    // A seeded search: each end is one step in 2^24 + 1, so this takes some millions of
    // draws; the bound is several times the expected count.
    Random random(12345);
    bool sawMin = false;
    bool sawMax = false;
    std::uint64_t outside = 0;
    std::uint64_t draws = 0;
    constexpr std::uint64_t kBound = std::uint64_t{8} << 24;
    while (!(sawMin && sawMax) && draws < kBound) {
        const float v = random.Range(2.0f, 3.5f);
        ++draws;
        outside += v < 2.0f || v > 3.5f ? 1 : 0;
        sawMin = sawMin || v == 2.0f;
        sawMax = sawMax || v == 3.5f;
    }
    EXPECT_EQ(outside, 0u);
    EXPECT_TRUE(sawMin) << "after " << draws << " draws";
    EXPECT_TRUE(sawMax) << "after " << draws << " draws";
}

TEST(RandomTest, FloatRangeEdgeCases) {
    Random random(7);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(random.Range(4.0f, 4.0f), 4.0f);
        const float negative = random.Range(-3.0f, -1.0f);
        EXPECT_GE(negative, -3.0f);
        EXPECT_LE(negative, -1.0f);
        const float value = random.Value();
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }
    // Two neighbouring floats: both must come up, quickly.
    const float lo = 1.0f;
    const float hi = std::nextafter(lo, 2.0f);
    bool sawLo = false;
    bool sawHi = false;
    for (int i = 0; i < 200 && !(sawLo && sawHi); ++i) {
        const float v = random.Range(lo, hi);
        ASSERT_TRUE(v == lo || v == hi) << v;
        sawLo = sawLo || v == lo;
        sawHi = sawHi || v == hi;
    }
    EXPECT_TRUE(sawLo && sawHi);
}

TEST(RandomTest, FloatRangeIsUniform) {
    Random random(99);
    constexpr int kBins = 10;
    constexpr int kDraws = 200'000;
    std::vector<int> bins(kBins, 0);
    for (int i = 0; i < kDraws; ++i) {
        const float v = random.Range(0.0f, 10.0f);
        bins[static_cast<std::size_t>(std::min(kBins - 1, static_cast<int>(v)))]++;
    }
    // 20000 expected per bin; five standard deviations is about 700.
    for (const int count : bins) {
        EXPECT_NEAR(count, kDraws / kBins, 700);
    }
}

struct IntCase {
    int min;
    int max;
};

class IntRangeTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntRangeTest, EveryValueFromMinUpToButNotIncludingMax) {
    const IntCase c = GetParam();
    Random random(3);
    const int span = c.max - c.min;
    std::vector<int> seen(static_cast<std::size_t>(span), 0);
    for (int i = 0; i < span * 200; ++i) {
        const int v = random.Range(c.min, c.max);
        ASSERT_GE(v, c.min);
        ASSERT_LT(v, c.max);
        seen[static_cast<std::size_t>(v - c.min)]++;
    }
    for (int k = 0; k < span; ++k) {
        EXPECT_GT(seen[static_cast<std::size_t>(k)], 100) << "value " << c.min + k;
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, IntRangeTest,
                         ::testing::Values(IntCase{0, 1}, IntCase{0, 2}, IntCase{0, 7},
                                           IntCase{-3, 3}, IntCase{10, 13}));

TEST(RandomTest, IntRangeEmptyOrReversedGivesMinAndTheWidestRangeHolds) {
    Random random(5);
    EXPECT_EQ(random.Range(4, 4), 4);
    EXPECT_EQ(random.Range(4, 2), 4);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 1000; ++i) {
        const int v = random.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        negative = negative || v < 0;
        positive = positive || v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, SameSeedSameSequenceAndReseedingRestarts) {
    Random a(2024);
    Random b(2024);
    Random other(2025);
    std::vector<float> first;
    int differences = 0;
    for (int i = 0; i < 100; ++i) {
        const float fa = a.Range(0.0f, 1.0f);
        EXPECT_EQ(fa, b.Range(0.0f, 1.0f));
        EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
        differences += fa != other.Range(0.0f, 1.0f) ? 1 : 0;
        other.Range(0, 1000);
        first.push_back(fa);
    }
    EXPECT_GT(differences, 90);
    a.Seed(2024);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(a.Range(0.0f, 1.0f), first[static_cast<std::size_t>(i)]);
        a.Range(0, 1000);
    }
}

}  // namespace
}  // namespace trainsim
