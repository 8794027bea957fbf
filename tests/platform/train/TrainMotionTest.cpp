// Where the train goes: along its rail in physics steps, covering the ground its speed says,
// with the wagons behind it on the same rail, onto the line when it is set down beside it, and
// to a stand at the end of the rail.
#include <gtest/gtest.h>

#include "tests/platform/train/TrainTestKit.h"

namespace trainsim::train_test {
namespace {

void ExpectOnRail(const GameObject& object, const RailTrack& track, float distance) {
    const RailPose pose = track.PoseAt(distance);
    ExpectNear(object.transform().Position(), pose.position, 1e-3f, object.name().c_str());
    ExpectNear(object.transform().Forward(), pose.Forward(), 1e-4f, "facing");
}

TEST_F(TrainTest, TheDistanceCoveredIsTheIntegralOfTheSpeed) {
    Track({{5000.0f, 0.0f}});
    TrainController& train = Train();
    Drive(train, 100.0f, 10.0f);
    const double a = 10.0 / 3.6;  // m/s each second
    // Steady acceleration from rest: s = a t^2 / 2.
    Seconds(5.0);
    EXPECT_NEAR(train.Distance(), a * 25.0 / 2.0, 1e-3);
    Seconds(5.0);
    EXPECT_NEAR(train.Distance(), a * 100.0 / 2.0, 1e-3);
    // Then 100 km/h for ten seconds.
    Seconds(10.0);
    EXPECT_NEAR(train.Distance(), a * 100.0 / 2.0 + 100.0 / 3.6 * 10.0, 1e-2);
}

TEST_F(TrainTest, TheTrainMovesOnlyInPhysicsSteps) {
    Track({{5000.0f, 0.0f}});
    TrainController& train = Train();
    Drive(train, 72.0f, 1000.0f);
    Steps(10);
    const float before = train.Distance();
    // Half a step of time runs no physics step, so the train waits for the next one.
    runtime.Step(kStep / 2.0);
    EXPECT_EQ(train.Distance(), before);
    runtime.Step(kStep / 2.0);
    EXPECT_NEAR(train.Distance(), before + 20.0f * kStep, 1e-4f);
    // A long frame runs several steps; the ground covered is the same.
    runtime.Step(8 * kStep);
    EXPECT_NEAR(train.Distance(), before + 9 * 20.0f * kStep, 1e-3f);
}

TEST_F(TrainTest, TheTrainRidesTheRailThroughBends) {
    RailTrack& track = Track({{60.0f, 0.0f}, {120.0f, 90.0f}, {80.0f, -60.0f}});
    TrainController& train = Train();
    Drive(train, 90.0f, 30.0f);
    for (int second = 0; second < 10; ++second) {
        Seconds(1.0);
        ExpectOnRail(train.gameObject(), track, train.Distance());
    }
    EXPECT_GT(train.Distance(), 60.0f);
}

TEST_F(TrainTest, WagonsFollowOnTheRailAtTheirGaps) {
    RailTrack& track = Track({{40.0f, 0.0f}, {150.0f, -120.0f}, {200.0f, 0.0f}});
    TrainController& train = Train();
    train.wagonGap = 15.0f;
    for (const char* name : {"Wagon1", "Wagon2", "Wagon3"}) {
        train.wagons.push_back(runtime.CreateObject(name));
    }
    struct Where {
        const char* what;
        float distance;
    };
    // Near the start the wagons that would hang off the rail wait at its first metre.
    for (const Where& at : {Where{"in the bend", 120.0f}, Where{"near the start", 20.0f}}) {
        SCOPED_TRACE(at.what);
        train.PlaceAt(at.distance);
        ExpectOnRail(train.gameObject(), track, at.distance);
        for (std::size_t k = 0; k < train.wagons.size(); ++k) {
            const float behind = std::max(0.0f, at.distance - 15.0f * static_cast<float>(k + 1));
            ExpectOnRail(*train.wagons[k], track, behind);
        }
    }
    // And so they stay while it drives.
    Drive(train, 60.0f, 20.0f);
    Seconds(8.0);
    const float d = train.Distance();
    for (std::size_t k = 0; k < train.wagons.size(); ++k) {
        ExpectOnRail(*train.wagons[k], track, d - 15.0f * static_cast<float>(k + 1));
    }
}

TEST_F(TrainTest, TheTrainStopsAtTheEndOfItsRail) {
    RailTrack& track = Track({{100.0f, 30.0f}});
    TrainController& train = Train();
    Drive(train, 80.0f, 40.0f);
    bool endedEarly = false;
    int steps = 0;
    while (train.Distance() < track.Length() && steps < 1000) {
        endedEarly = endedEarly || train.AtEndOfTrack();
        Steps(1);
        ++steps;
    }
    EXPECT_FALSE(endedEarly);
    ASSERT_TRUE(train.AtEndOfTrack());
    EXPECT_EQ(train.SpeedKph(), 0.0f);
    EXPECT_EQ(train.Distance(), track.Length());
    ExpectOnRail(train.gameObject(), track, track.Length());
    // With the throttle still open it stands at the buffer.
    Seconds(2.0);
    EXPECT_EQ(train.SpeedKph(), 0.0f);
    EXPECT_EQ(train.Distance(), track.Length());

    // Set back on the rail it can leave again.
    train.PlaceAt(50.0f);
    EXPECT_FALSE(train.AtEndOfTrack());
    Seconds(1.0);
    EXPECT_GT(train.Distance(), 50.0f);
}

TEST_F(TrainTest, ASpawnedTrainStandsOnTheNearestTrack) {
    RailTrack& far = Track({{300.0f, 0.0f}}, {-40.0f, 0.0f, 0.0f}, "Far");
    RailTrack& near = Track({{300.0f, 0.0f}}, {10.0f, 1.0f, 0.0f}, "Near");
    TrainController& train = Train({13.0f, 0.0f, 75.0f});
    // A track named in the data wins over the nearest one.
    TrainController& named = Train({13.0f, 0.0f, 75.0f}, "Named");
    named.track = far;
    Steps(1);
    EXPECT_EQ(train.track, Ref<RailTrack>(near));
    EXPECT_NEAR(train.Distance(), 75.0f, 1e-3f);
    ExpectOnRail(train.gameObject(), near, 75.0f);
    EXPECT_EQ(named.track, Ref<RailTrack>(far));
    ExpectOnRail(named.gameObject(), far, 75.0f);
}

TEST_F(TrainTest, PlaceAtSetsTheTrainDownAtRest) {
    RailTrack& track = Track({{200.0f, 0.0f}});
    TrainController& train = Train();
    Drive(train, 60.0f, 60.0f);
    Seconds(2.0);
    ASSERT_GT(train.SpeedKph(), 0.0f);

    struct Placing {
        float asked, placed;
    };
    for (const Placing p :
         {Placing{80.0f, 80.0f}, Placing{-10.0f, 0.0f}, Placing{900.0f, 200.0f}}) {
        train.PlaceAt(p.asked);
        EXPECT_EQ(train.SpeedKph(), 0.0f);
        EXPECT_EQ(train.Distance(), p.placed);
        ExpectOnRail(train.gameObject(), track, p.placed);
    }
}

TEST_F(TrainTest, WithoutATrackOrWhileSwitchedOffATrainStandsStill) {
    TrainController& lonely = Train({5.0f, 0.0f, 5.0f}, "Lonely");
    Drive(lonely, 80.0f, 40.0f);
    Seconds(1.0);
    EXPECT_EQ(lonely.Distance(), 0.0f);
    ExpectNear(lonely.transform().Position(), {5, 0, 5}, 1e-6f, "lonely");
    EXPECT_FALSE(lonely.AtEndOfTrack());

    // A track laid later is found on the next step, and the train set on it beside itself.
    Track({{500.0f, 0.0f}});
    Seconds(1.0);
    EXPECT_NEAR(lonely.Distance(), 5.0f + 40.0f / 3.6f / 2.0f, 1e-3f);

    lonely.SetEnabled(false);
    const float parked = lonely.Distance();
    Seconds(1.0);
    EXPECT_EQ(lonely.Distance(), parked);
    lonely.SetEnabled(true);
    Seconds(1.0);
    EXPECT_GT(lonely.Distance(), parked);
}

}  // namespace
}  // namespace trainsim::train_test
