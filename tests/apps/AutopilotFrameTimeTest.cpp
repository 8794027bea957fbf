// Every shipped level driven by the autopilot at each frame time the game supports, from a
// fast screen's to the longest steady frame: completed with a fair share of the time left, the
// physics keeping pace with the clock all the way. (Frames of 1/60 s are the gameplay tests'.)
#include <cmath>
#include <string>
#include <tuple>

#include "apps/game/Autopilot.h"
#include "platform/runtime/Time.h"
#include "tests/gameplay/LevelTestKit.h"

namespace trainsim::game_test {
namespace {

// Counts the physics steps from its start: the train moves on these and on nothing else.
class StepCounter : public Behaviour {
public:
    void FixedUpdate() override { ++steps; }
    int steps = 0;
};

struct FrameTime {
    const char* name;
    double seconds;
};

const FrameTime kFrameTimes[] = {
    {"Fps240", 1.0 / 240},
    {"Fps30", 1.0 / 30},
    {"Fps10", 1.0 / 10},
    {"LongestSteady", Time::kLongestSteadyFrame},
};

class AutopilotFrameTime : public LevelTest,
                           public ::testing::WithParamInterface<std::tuple<int, FrameTime>> {};

TEST_P(AutopilotFrameTime, CompletesTheLevelWithTheTrainKeepingPaceWithTheClock) {
    const auto& [index, frame] = GetParam();
    LaunchShipped(index);
    GameObject& counting = runtime().CreateObject("Step Counter");
    StepCounter& counter = counting.AddComponent<StepCounter>();
    runtime().Step(frame.seconds);  // the counter starts in this frame's start phase
    counter.steps = 0;
    const double from = runtime().time().time();

    AutopilotOf(runtime()).SetEnabled(true);
    const double limit = from + 1800.0;
    while (!gameplay().isLevelComplete && !gameplay().isLevelFailed &&
           runtime().time().time() < limit) {
        runtime().Step(frame.seconds);
    }
    EXPECT_TRUE(gameplay().isLevelComplete);
    EXPECT_FALSE(gameplay().isLevelFailed);
    // A fair share of the allotted time left, on the clock: the countdown itself runs one
    // cycle a frame at most, so frames shorter than its 0.01 s wait slow it down.
    const double clock = runtime().time().time() - from;
    const double allotted = level().timeAloted;
    EXPECT_GE(clock, 0.55 * allotted);
    EXPECT_LE(clock, 0.80 * allotted);
    EXPECT_GT(level().timerScript->time, 0.0f);

    // Every frame got all of its physics steps: no more than the one step still owed.
    EXPECT_NEAR(counter.steps * Time::kFixedDeltaTime, clock, Time::kFixedDeltaTime + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Shipped, AutopilotFrameTime,
                         ::testing::Combine(::testing::Range(0, 10),
                                            ::testing::ValuesIn(kFrameTimes)),
                         [](const ::testing::TestParamInfo<std::tuple<int, FrameTime>>& run) {
                             return "Level" + std::to_string(std::get<0>(run.param) + 1) + "_" +
                                    std::get<1>(run.param).name;
                         });

}  // namespace
}  // namespace trainsim::game_test
