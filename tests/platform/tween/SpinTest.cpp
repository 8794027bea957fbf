// A spinning object turns about its up axis by its rate times the game time that passed.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/Runtime.h"
#include "platform/tween/Spin.h"

namespace trainsim {
namespace {

// The heading of `rotation` about +Y, in degrees from +Z towards +X.
float Heading(const glm::quat& rotation) {
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(forward.x, forward.z));
}

TEST(Spin, TurnsByItsRateTimesTheGameTime) {
    const struct {
        float degreesPerSecond;
        float timeScale;
        float expected;  ///< after 60 frames of 1/60 s
    } cases[] = {{12.0f, 1.0f, 12.0f},
                 {-30.0f, 1.0f, -30.0f},
                 {12.0f, 0.5f, 6.0f},
                 {12.0f, 0.0f, 0.0f},
                 {0.0f, 1.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degreesPerSecond);
        SCOPED_TRACE(c.timeScale);
        Runtime runtime;
        GameObject& model = runtime.CreateObject("Models");
        model.AddComponent<Spin>().degreesPerSecond = c.degreesPerSecond;
        runtime.time().SetTimeScale(c.timeScale);
        for (int i = 0; i < 60; ++i) {
            runtime.Step(1.0 / 60.0);
        }
        EXPECT_NEAR(Heading(model.transform().localRotation), c.expected, 1e-2);
        EXPECT_NEAR(model.transform().localPosition.y, 0.0f, 1e-6) << "it turns in place";
    }
}

}  // namespace
}  // namespace trainsim
