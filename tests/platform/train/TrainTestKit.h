// Shared pieces of the train tests: a runtime with the trains and the physics world (in the
// order the platform adds them), tracks and trains built in code, and the clock driven in
// whole physics steps.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Runtime.h"
#include "platform/train/RailTrack.h"
#include "platform/train/TrainController.h"
#include "platform/train/Trains.h"

namespace trainsim::train_test {

inline constexpr double kStep = Time::kFixedDeltaTime;

inline void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const char* what) {
    EXPECT_LT(glm::length(actual - expected), tolerance)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of ("
        << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// The difference of two headings in degrees, folded into [-180, 180].
inline float HeadingGap(float a, float b) {
    return std::remainder(a - b, 360.0f);
}

class TrainTest : public ::testing::Test {
protected:
    RailTrack& Track(std::vector<RailSegment> segments, glm::vec3 position = glm::vec3(0.0f),
                     const std::string& name = "Track") {
        GameObject& object = runtime.CreateObject(name);
        object.transform().localPosition = position;
        RailTrack& track = object.AddComponent<RailTrack>();
        track.segments = std::move(segments);
        return track;
    }
    // A train standing at `position`; it settles onto the nearest track when it starts.
    TrainController& Train(glm::vec3 position = glm::vec3(0.0f),
                           const std::string& name = "Train") {
        GameObject& object = runtime.CreateObject(name);
        object.transform().localPosition = position;
        return object.AddComponent<TrainController>();
    }
    // Throttle fully open towards `kph` at `rate` km/h/s.
    static void Drive(TrainController& train, float kph, float rate) {
        train.maxSpeed = kph;
        train.acceleration = rate;
        train.brake = 0.0f;
    }
    // `count` frames of exactly one physics step each.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.Step(kStep);
        }
    }
    void Seconds(double seconds) { Steps(static_cast<int>(std::lround(seconds / kStep))); }

    Runtime runtime;
    Trains& trains = AddTrains(runtime);
    PhysicsWorld& world = RegisterPhysics(runtime);
};

}  // namespace trainsim::train_test
