// Higher presets never look worse than lower ones, and out-of-range presets are pulled in.
#include <gtest/gtest.h>

#include "platform/desktop/Quality.h"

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

}  // namespace
}  // namespace trainsim::desktop
