// Input actions and axes as a frame sees them: what was queued before the frame is latched once,
// so every component of the frame reads the same; presses, holds and let-gos by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Input.h"

namespace trainsim {
namespace {

struct Read {
    bool down;
    bool held;
    bool up;
    int presses;
    bool operator==(const Read&) const = default;
};

Read Of(const Input& input, std::string_view name) {
    return {input.GetActionDown(name), input.GetAction(name), input.GetActionUp(name),
            input.ActionPresses(name)};
}

TEST(InputActions, EachFrameReadsThePressesAndLetGosQueuedBeforeIt) {
    enum Queue { None, Press, Release, PressRelease, PressTwice };
    struct Case {
        Queue queued;
        Read read;
        const char* why;
    };
    // One action through a sequence of frames.
    const Case frames[] = {
        {None, {false, false, false, 0}, "never touched"},
        {Press, {true, true, false, 1}, "goes down"},
        {None, {false, true, false, 0}, "stays held"},
        {PressTwice, {false, true, false, 2}, "auto-repeat while held: presses, not a new down"},
        {Release, {false, false, true, 0}, "let go"},
        {None, {false, false, false, 0}, "at rest"},
        {PressRelease, {true, false, true, 1}, "a tap within one frame still went down"},
        {Release, {false, false, false, 0}, "a let-go of nothing held is nothing"},
    };
    Input input;
    for (const Case& c : frames) {
        if (c.queued == Press || c.queued == PressRelease || c.queued == PressTwice) {
            input.QueuePress(action::kHorn);
        }
        if (c.queued == PressTwice) {
            input.QueuePress(action::kHorn);
        }
        if (c.queued == Release || c.queued == PressRelease) {
            input.QueueRelease(action::kHorn);
        }
        input.Latch();
        EXPECT_EQ(Of(input, action::kHorn), c.read) << c.why;
        EXPECT_EQ(Of(input, action::kLights), (Read{false, false, false, 0}))
            << "other actions stay apart: " << c.why;
    }
}

TEST(InputActions, TheBackKeyGoesDownEveryTimeItIsPressed) {
    Input input;
    for (int press = 0; press < 3; ++press) {
        input.QueueBackKey();
        input.Latch();
        EXPECT_TRUE(input.GetBackKeyDown()) << press;
        input.Latch();
        EXPECT_FALSE(input.GetBackKeyDown()) << "a press lasts one frame";
    }
}

TEST(InputAxes, AnAxisReportsAMoveInItsFrameAndKeepsItsValue) {
    Input input;
    EXPECT_EQ(input.AxisMoved(axis::kThrottle), std::nullopt);
    EXPECT_FLOAT_EQ(input.GetAxis(axis::kThrottle), 0.0f);
    const std::pair<float, float> moves[] = {
        {0.5f, 0.5f}, {1.5f, 1.0f}, {-2.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& [queued, read] : moves) {
        input.QueueAxis(axis::kThrottle, 0.9f);  // only the frame's last value counts
        input.QueueAxis(axis::kThrottle, queued);
        input.Latch();
        ASSERT_TRUE(input.AxisMoved(axis::kThrottle).has_value()) << queued;
        EXPECT_FLOAT_EQ(*input.AxisMoved(axis::kThrottle), read) << queued;
        input.Latch();
        EXPECT_EQ(input.AxisMoved(axis::kThrottle), std::nullopt) << "no move in the next frame";
        EXPECT_FLOAT_EQ(input.GetAxis(axis::kThrottle), read) << "it stays where it went";
        EXPECT_EQ(input.AxisMoved(axis::kBrake), std::nullopt);
    }
}

}  // namespace
}  // namespace trainsim
