// The track: a station served by staying 201 physics steps, the fill lost on leaving, the
// guard past an unserved station, the finish, and the end of the line.
#include "gameplay/StationDropPoint.h"
#include "platform/physics/BoxCollider.h"
#include "tests/gameplay/LevelTestKit.h"

namespace trainsim::game_test {
namespace {

class TrackTriggerTest : public LevelTest {
protected:
    // Uses the default level: the stop at 200 m, its guard at 232 m and the finish at 600 m. OK is
    // pressed so that the tests begin with the level in play.
    void SetUp() override {
        Launch();
        PressOk();
    }
    Ref<GameObject> Find(const std::string& path) { return runtime().Find("Test Level/" + path); }
    // The station and the finish fill this same image, so it has to be back at zero when one is
    // done with it.
    Image& indicator() { return *gameplay().ParkingImage; }
};

// A step adds 0.005, so exact arithmetic would be full at 200 steps; the running sum is still
// short of 1 there, and step 201 completes it. At 0.02 s a step that is a stay of 4.02 s.
TEST_F(TrackTriggerTest, StayingTwoHundredAndOneStepsServesTheStation) {
    // Taken while the stop still exists: the reference turns null when the object is destroyed,
    // which is what the check after the last step reads.
    const Ref<GameObject> stop = Find("Station 1/Stop");
    train().PlaceAt(200.0f);
    Steps(200);
    EXPECT_TRUE(indicator().gameObject().activeSelf());
    EXPECT_LT(indicator().fillAmount, 1.0f) << "200 reports stay just below full";
    EXPECT_TRUE(stop->GetComponent<StationDropPoint>()->Stay);
    Step();
    EXPECT_FALSE(stop) << "served: the stop volume destroys itself";
    EXPECT_FALSE(indicator().gameObject().activeSelf());
    EXPECT_EQ(indicator().fillAmount, 0.0f);
    EXPECT_TRUE(Find("Station 1/Next")->activeSelf());
    EXPECT_FALSE(Find("Station 1/Red 1")->activeSelf());
    EXPECT_FALSE(Find("Station 1/Red 2")->activeSelf());
    EXPECT_TRUE(Find("Station 1/Green 1")->activeSelf());
    EXPECT_TRUE(Find("Station 1/Green 2")->activeSelf());
    // The guard fails the level when an unserved train runs into it, so it has to be off before
    // the train can go on to the finish.
    EXPECT_FALSE(Find("Station 1/Guard")->activeSelf());
}

TEST_F(TrackTriggerTest, LeavingLosesTheFillAndTheNextEntryStartsFromZero) {
    train().PlaceAt(200.0f);
    Steps(180);
    // 180 steps of 0.005 make 0.9; the tolerance covers the rounding gathered over the additions.
    ASSERT_NEAR(indicator().fillAmount, 0.9f, 1e-3);
    train().PlaceAt(100.0f);
    Step();
    EXPECT_FALSE(indicator().gameObject().activeSelf());
    EXPECT_EQ(indicator().fillAmount, 0.0f);
    train().PlaceAt(200.0f);
    Step();
    // One step's worth. Had the earlier fill been kept, this would read 0.905.
    EXPECT_FLOAT_EQ(indicator().fillAmount, 0.005f);
}

TEST_F(TrackTriggerTest, DrivingThroughAnUnservedStationFailsAtItsGuard) {
    train().PlaceAt(150.0f);
    Drive(50.0f, 0.0f);
    ASSERT_TRUE(RunUntil([this] { return gameplay().isLevelFailed; }, 20.0));
    EXPECT_GT(train().Distance(), 200.0f);
    // The guard begins at 229 m. When a 15 m train's front gets there its rear is at 214 m,
    // already out of the stop volume that ends at 212.5 m, so the fill is gone before the level
    // fails.
    EXPECT_FALSE(indicator().gameObject().activeSelf()) << "the fill fell back on leaving";
    // Stay does not tell whether a train is inside: it remains true for as long as the station is
    // unserved, even after the train has left.
    EXPECT_TRUE(Find("Station 1/Stop")->GetComponent<StationDropPoint>()->Stay);
    EXPECT_EQ(StateChangesTo("LevelFailed"), 1);
}

TEST_F(TrackTriggerTest, TwoFailVolumesInARowFailOnce) {
    // Centred here, the 15 m train spans 217.5 m to 232.5 m: clear of the stop volume and already
    // in the guard. The second fail volume is the one at the end of the line.
    train().PlaceAt(225.0f);
    Drive(40.0f, 0.0f);
    // Past the guard and on to the end of the line.
    ASSERT_TRUE(
        RunUntil([this] { return train().Distance() > 790.0f || train().AtEndOfTrack(); }, 120.0));
    Frames(10);
    EXPECT_EQ(StateChangesTo("LevelFailed"), 1);
}

TEST_F(TrackTriggerTest, TheFinishCompletesTheLevelOnceAfterItsFill) {
    train().PlaceAt(200.0f);
    // The station is served first because the finish lies under Next, which is inactive until
    // then.
    Steps(201);
    train().PlaceAt(600.0f);
    Steps(200);
    EXPECT_FALSE(gameplay().isLevelComplete);
    Step();
    EXPECT_TRUE(gameplay().isLevelComplete);
    Frame();
    EXPECT_TRUE(gameplay().LevelCompleteMenu->activeInHierarchy());
    // The train is still in the finish, and 400 steps are enough for another whole fill, so a
    // finish that went on counting would complete the level again.
    Steps(400);
    EXPECT_EQ(StateChangesTo("LevelComplete"), 1);
    EXPECT_EQ(indicator().fillAmount, 0.0f) << "a reached finish fills nothing";
}

TEST_F(TrackTriggerTest, BodiesWithoutTheTrainTagChangeNothing) {
    GameObject& crate = runtime().CreateObject("Crate");
    crate.SetTag("Wagon");
    crate.AddComponent<BoxCollider>().size = glm::vec3(2.0f);
    crate.transform().SetPosition(Find("Station 1/Stop")->transform().Position());
    // The train waits far from both volumes, so a change could only come from the crate. The 300
    // steps are well past the 201 that would serve the station for a train.
    train().PlaceAt(100.0f);
    Steps(300);
    EXPECT_TRUE(Find("Station 1/Stop")->GetComponent<StationDropPoint>()->Stay);
    EXPECT_FALSE(indicator().gameObject().activeSelf());
    crate.transform().SetPosition(Find("Station 1/Guard")->transform().Position());
    Steps(5);
    EXPECT_FALSE(gameplay().isLevelFailed);
}

}  // namespace
}  // namespace trainsim::game_test
