// How the train's speed answers throttle, acceleration and brake: it climbs to the throttle at
// the set rate and no further, brakes to a stand without going below it, and drifts when the
// power is off.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/train/TrainTestKit.h"

namespace trainsim::train_test {
namespace {

// A train on a long straight, so that no test runs out of rail.
class TrainSpeed : public TrainTest {
protected:
    TrainSpeed() { Steps(1); }

    // Runs `seconds` and returns the highest speed seen in any step.
    float RunRecordingTop(double seconds) {
        float top = train.SpeedKph();
        for (int i = 0; i < std::lround(seconds / kStep); ++i) {
            Steps(1);
            top = std::max(top, train.SpeedKph());
        }
        return top;
    }
    // From rest up to `kph` with a quick traction, then the throttle closed.
    void GetUpTo(float kph) {
        Drive(train, kph, 40.0f);
        Seconds(kph / 40.0f + 1.0f);
        ASSERT_FLOAT_EQ(train.SpeedKph(), kph);
        Drive(train, 0.0f, 0.0f);
    }
    // Seconds until the train stands, at most `limit`.
    double SecondsToStop(double limit) {
        int steps = 0;
        while (train.SpeedKph() > 0.0f && steps * kStep < limit) {
            Steps(1);
            ++steps;
        }
        return steps * kStep;
    }

    RailTrack& track = Track({{20000.0f, 0.0f}});
    TrainController& train = Train();
};

struct Climb {
    const char* name;
    float maxSpeed, acceleration, topSpeed;
    float cap;         ///< the speed it settles at
    float settleTime;  ///< seconds to get there from rest
};

TEST_F(TrainSpeed, ClimbsToTheThrottleAtTheAccelerationAndNoFurther) {
    const Climb climbs[] = {
        {"to the throttle", 60.0f, 5.0f, 160.0f, 60.0f, 12.0f},
        {"held by the train's top speed", 200.0f, 20.0f, 120.0f, 120.0f, 6.0f},
        {"a sharp traction", 80.0f, 40.0f, 160.0f, 80.0f, 2.0f},
    };
    for (const Climb& c : climbs) {
        SCOPED_TRACE(c.name);
        train.PlaceAt(0.0f);
        train.maxSpeed = c.maxSpeed;
        train.acceleration = c.acceleration;
        train.topSpeed = c.topSpeed;
        Seconds(c.settleTime / 2.0);
        EXPECT_NEAR(train.SpeedKph(), c.cap / 2.0f, 1e-3f) << "half way";
        Seconds(c.settleTime / 2.0);
        EXPECT_NEAR(train.SpeedKph(), c.cap, 1e-3f) << "at the cap";
        EXPECT_FLOAT_EQ(RunRecordingTop(20.0), c.cap);
        EXPECT_FLOAT_EQ(train.SpeedKph(), c.cap);
    }
}

TEST_F(TrainSpeed, NoTractionWithoutThrottleOrAcceleration) {
    Drive(train, 100.0f, 0.0f);
    Seconds(3.0);
    EXPECT_EQ(train.SpeedKph(), 0.0f);
    Drive(train, 0.0f, 30.0f);
    Seconds(3.0);
    EXPECT_EQ(train.SpeedKph(), 0.0f);
    EXPECT_EQ(train.Distance(), 0.0f);
}

TEST_F(TrainSpeed, TheBrakeStopsTheTrainAndHoldsItAtZero) {
    GetUpTo(80.0f);
    train.brake = 1.0f;
    const double stopped = SecondsToStop(60.0);
    // A full brake is a firm one: several km/h every second.
    EXPECT_LT(stopped, 80.0 / 5.0);
    const float distance = train.Distance();
    float lowest = train.SpeedKph();
    for (int i = 0; i < 200; ++i) {
        Steps(1);
        lowest = std::min(lowest, train.SpeedKph());
    }
    EXPECT_EQ(lowest, 0.0f);
    EXPECT_EQ(train.Distance(), distance);

    // The brake wins over an open throttle.
    Drive(train, 80.0f, 40.0f);
    train.brake = 0.5f;
    Seconds(2.0);
    EXPECT_EQ(train.SpeedKph(), 0.0f);
}

TEST_F(TrainSpeed, AHarderBrakeStopsSooner) {
    struct Lever {
        float brake;
        double seconds = 0.0;
    };
    Lever levers[] = {{0.1f}, {0.25f}, {0.5f}, {1.0f}};
    for (Lever& lever : levers) {
        GetUpTo(80.0f);
        train.brake = lever.brake;
        lever.seconds = SecondsToStop(120.0);
        EXPECT_EQ(train.SpeedKph(), 0.0f) << "brake " << lever.brake;
    }
    for (std::size_t i = 1; i < std::size(levers); ++i) {
        EXPECT_LT(levers[i].seconds, levers[i - 1].seconds) << "brake " << levers[i].brake;
    }
    // The lever reads 0..1: past the ends it is full or off.
    GetUpTo(80.0f);
    train.brake = 3.0f;
    EXPECT_NEAR(SecondsToStop(120.0), levers[3].seconds, kStep);
    GetUpTo(80.0f);
    train.brake = -1.0f;
    Seconds(5.0);
    EXPECT_GT(train.SpeedKph(), 70.0f) << "a negative brake does not brake";
}

TEST_F(TrainSpeed, CoastingLosesSpeedSlowerThanBraking) {
    GetUpTo(80.0f);
    Seconds(5.0);
    const float coasted = 80.0f - train.SpeedKph();
    EXPECT_GT(coasted, 0.0f);

    GetUpTo(80.0f);
    train.brake = 0.1f;
    Seconds(5.0);
    const float braked = 80.0f - train.SpeedKph();
    EXPECT_GT(braked, coasted);
}

TEST_F(TrainSpeed, AThrottleBelowTheSpeedLetsTheTrainDriftDownToIt) {
    GetUpTo(80.0f);
    Drive(train, 70.0f, 40.0f);
    Seconds(2.0);
    EXPECT_LT(train.SpeedKph(), 80.0f);
    EXPECT_GT(train.SpeedKph(), 70.0f);
    Seconds(30.0);
    EXPECT_FLOAT_EQ(train.SpeedKph(), 70.0f);
}

TEST_F(TrainSpeed, MilesAnHourAreKilometresOverOnePointSixZeroNine) {
    for (const float kph : {0.0f, 16.09344f, 50.0f, 120.0f}) {
        GetUpTo(kph);
        EXPECT_NEAR(train.SpeedMph() * 1.609344f, train.SpeedKph(), 1e-4f) << kph;
    }
    train.topSpeed = 200.0f;
    GetUpTo(160.9344f);
    EXPECT_NEAR(train.SpeedMph(), 100.0f, 1e-3f);
}

// A drive on a bend, with the controls changed at set steps and uneven frames.
float DistanceAfterScriptedDrive() {
    Runtime runtime;
    AddTrains(runtime);
    runtime.CreateObject("Track").AddComponent<RailTrack>().segments = {{3000.0f, 35.0f}};
    TrainController& train = runtime.CreateObject("Train").AddComponent<TrainController>();
    for (int step = 0; step < 3000; ++step) {
        if (step == 10) {
            train.maxSpeed = 90.0f;
            train.acceleration = 7.5f;
        } else if (step == 900) {
            train.maxSpeed = 40.0f;
        } else if (step == 2000) {
            train.brake = 0.3f;
        }
        runtime.Step(step % 3 == 0 ? 0.05 : 1.0 / 60.0);
    }
    return train.Distance();
}

TEST(TrainDeterminism, TheSameDriveEndsAtTheSameDistance) {
    const float first = DistanceAfterScriptedDrive();
    EXPECT_GT(first, 100.0f);
    EXPECT_EQ(DistanceAfterScriptedDrive(), first);
}

}  // namespace
}  // namespace trainsim::train_test
