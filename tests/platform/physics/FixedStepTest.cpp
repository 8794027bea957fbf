// How many fixed steps, and so trigger reports, a frame of a given length gets.
#include <gtest/gtest.h>

#include <memory>

#include "tests/platform/physics/PhysicsTestKit.h"

namespace trainsim::physics_test {
namespace {

struct Framing {
    const char* name;
    double seconds;
    int frames;
    int fewestSteps, mostSteps;  ///< per frame
    int totalSteps;
};

TEST(PhysicsFixedStepTest, EachFixedStepOfAFrameReportsOnce) {
    const Framing framings[] = {
        {"a third of a second", 1.0 / 3.0, 1, 8, 8, 8},
        {"a stall of a whole second is cut to a third", 1.0, 1, 8, 8, 8},
        {"sixty frames a second", 1.0 / 60.0, 60, 0, 1, 50},
        {"one step a frame", 0.02, 10, 1, 1, 10},
    };
    for (const Framing& framing : framings) {
        SCOPED_TRACE(framing.name);
        // A runtime per row, so that no leftover time carries over.
        Runtime runtime;
        RegisterPhysics(runtime);
        StepClock& clock = runtime.CreateObject("Clock").AddComponent<StepClock>();
        auto journal = std::make_shared<Journal>();
        GameObject& volume = runtime.CreateObject("Volume");
        volume.AddComponent<BoxCollider>().isTrigger = true;
        volume.AddComponent<TriggerRecorder>(journal, Ref<StepClock>(clock));
        runtime.CreateObject("Body").AddComponent<BoxCollider>();

        for (int frame = 0; frame < framing.frames; ++frame) {
            const int stepsBefore = clock.steps;
            const std::size_t reportsBefore = journal->size();
            runtime.Step(framing.seconds);
            const int stepped = clock.steps - stepsBefore;
            EXPECT_GE(stepped, framing.fewestSteps);
            EXPECT_LE(stepped, framing.mostSteps);
            // A Stay on every step; the very first step brings the Enter as well.
            const std::size_t expected =
                static_cast<std::size_t>(stepped) + (stepsBefore == 0 && stepped > 0 ? 1u : 0u);
            EXPECT_EQ(journal->size() - reportsBefore, expected);
        }
        EXPECT_EQ(clock.steps, framing.totalSteps);
    }
}

}  // namespace
}  // namespace trainsim::physics_test
