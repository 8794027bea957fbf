// Every shipped level, driven by the autopilot as a player would drive it: completed within
// its time and speed limit, with a fair share of the time left.
#include "apps/game/Autopilot.h"
#include "core/GameConstants.h"
#include "tests/gameplay/LevelTestKit.h"

namespace trainsim::game_test {
namespace {

class AutopilotLevels : public LevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(AutopilotLevels, CompletesTheLevelWithAFairShareOfTheTimeLeft) {
    LaunchShipped(GetParam());
    AutopilotOf(runtime()).SetEnabled(true);
    ASSERT_TRUE(RunUntil([this] { return gameplay().isLevelComplete || gameplay().isLevelFailed; },
                         1800.0));
    EXPECT_TRUE(gameplay().isLevelComplete);
    EXPECT_FALSE(gameplay().isLevelFailed);
    const float allotted = level().timeAloted;
    const float left = level().timerScript->time;
    std::cout << "level " << GetParam() + 1 << ": " << allotted - left << " s of " << allotted
              << " s\n";
    EXPECT_GE(left, 0.20f * allotted);
    EXPECT_LE(left, 0.45f * allotted);
    EXPECT_EQ(StateChangesTo("LevelComplete"), 1);
}

INSTANTIATE_TEST_SUITE_P(Shipped, AutopilotLevels, ::testing::Range(0, 10),
                         [](const ::testing::TestParamInfo<int>& level) {
                             return "Level" + std::to_string(level.param + 1);
                         });

}  // namespace
}  // namespace trainsim::game_test
