// Higher presets never look worse than lower ones, out-of-range presets are pulled in, a
// preset with shadows has a map for them, and multisampling never takes more samples than asked.
#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop/gl/Quality.h"

namespace trainsim::desktop {
namespace {

TEST(Quality, EachPresetAsksAtLeastAsMuchAsTheOneBelow) {
    for (int preset = 1; preset <= 5; ++preset) {
        const QualitySettings lower = QualityForPreset(preset - 1);
        const QualitySettings higher = QualityForPreset(preset);
        EXPECT_GE(higher.resolutionScale, lower.resolutionScale) << preset;
        EXPECT_GE(higher.msaaSamples, lower.msaaSamples) << preset;
        EXPECT_GE(higher.drawDistance, lower.drawDistance) << preset;
        EXPECT_GE(higher.shadows, lower.shadows) << preset;
        EXPECT_GE(higher.shadowMapSize, lower.shadowMapSize) << preset;
        EXPECT_GE(higher.shadowDistance, lower.shadowDistance) << preset;
        EXPECT_GE(higher.softShadows, lower.softShadows) << preset;
    }
    EXPECT_LT(QualityForPreset(0).resolutionScale, QualityForPreset(5).resolutionScale);
}

TEST(Quality, PresetsOutsideTheRangeUseTheNearestOne) {
    const std::pair<int, int> cases[] = {{-3, 0}, {6, 5}, {99, 5}};
    for (const auto& [asked, used] : cases) {
        EXPECT_EQ(QualityForPreset(asked).drawDistance, QualityForPreset(used).drawDistance)
            << asked;
    }
}

TEST(Quality, PresetsWithShadowsHaveAMapAndAReachForThem) {
    for (int preset = 0; preset <= 5; ++preset) {
        const QualitySettings q = QualityForPreset(preset);
        EXPECT_EQ(q.shadows, q.shadowMapSize > 0) << preset;
        EXPECT_EQ(q.shadows, q.shadowDistance > 0.0f) << preset;
        EXPECT_LE(q.shadowDistance, q.drawDistance) << preset;
    }
    EXPECT_FALSE(QualityForPreset(0).shadows);
    EXPECT_TRUE(QualityForPreset(5).shadows);
}

struct SamplesCase {
    int asked;
    std::vector<int> offers;
    int used;
};

TEST(Quality, MultisamplingTakesTheMostSamplesOfferedWithinWhatWasAsked) {
    const SamplesCase cases[] = {
        {8, {8, 4, 2}, 8}, {4, {8, 4, 2}, 4},
        {2, {8, 4, 2}, 2}, {8, {4}, 4},  // a driver that stops short
        {2, {4}, 0},        // one that can only do more: none rather than twice the cost
        {0, {8, 4, 2}, 0},  // not asked
        {4, {}, 0},         // none offered
        {4, {1}, 0},        // one sample is no multisampling
    };
    for (const SamplesCase& c : cases) {
        EXPECT_EQ(SamplesToUse(c.asked, c.offers), c.used)
            << "asked " << c.asked << " of " << c.offers.size() << " counts";
    }
}

}  // namespace
}  // namespace trainsim::desktop
