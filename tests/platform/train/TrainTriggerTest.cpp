// A train and its wagon through a trigger volume with the real physics world: each tagged box
// is reported entering, staying and leaving in the very step its move brought it there.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "tests/platform/train/TrainTestKit.h"

namespace trainsim::train_test {
namespace {

enum class Report { Enter, Stay, Exit };

struct Seen {
    Report kind;
    std::string who;
    float now;     ///< the train's distance when the report came
    float before;  ///< its distance before this step's move
};

// Notes the train's distance at the start of each step, before the trains move.
class StepProbe : public Behaviour {
public:
    Ref<TrainController> train;
    float before = 0.0f;
    void FixedUpdate() override { before = train->Distance(); }
};

class Recorder : public Behaviour {
public:
    Ref<StepProbe> probe;
    std::shared_ptr<std::vector<Seen>> seen;
    void OnTriggerEnter(Collider& other) override { Note(Report::Enter, other); }
    void OnTriggerStay(Collider& other) override { Note(Report::Stay, other); }
    void OnTriggerExit(Collider& other) override { Note(Report::Exit, other); }

private:
    void Note(Report kind, Collider& other) {
        if (other.gameObject().CompareTag("Train")) {
            seen->push_back(
                {kind, other.gameObject().name(), probe->train->Distance(), probe->before});
        }
    }
};

// A 20 m car centred on the rail; the volume spans 195..205 m along a straight.
constexpr float kCarHalf = 10.0f;
constexpr float kVolumeFrom = 195.0f, kVolumeTo = 205.0f;
constexpr float kWagonGap = 22.0f;

bool Inside(float carCentre) {
    return carCentre + kCarHalf >= kVolumeFrom && carCentre - kCarHalf <= kVolumeTo;
}

class TrainThroughVolume : public TrainTest {
protected:
    TrainThroughVolume() {
        Track({{1000.0f, 0.0f}});
        GameObject& wagon = runtime.CreateObject("Wagon1");
        Car(wagon);
        Car(train.gameObject());
        train.wagons = {wagon};
        train.wagonGap = kWagonGap;

        GameObject& volume = runtime.CreateObject("Volume");
        volume.transform().localPosition = {0.0f, 0.0f, (kVolumeFrom + kVolumeTo) / 2.0f};
        BoxCollider& box = volume.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = {8.0f, 6.0f, kVolumeTo - kVolumeFrom};
        Recorder& recorder = volume.AddComponent<Recorder>();
        recorder.probe = probe;
        recorder.seen = seen;
        probe.train = train;
    }

    static void Car(GameObject& object) {
        object.SetTag("Train");
        object.AddComponent<BoxCollider>().size = {3.0f, 4.0f, 2.0f * kCarHalf};
    }

    std::vector<Seen> Of(const std::string& who, Report kind) const {
        std::vector<Seen> out;
        for (const Seen& s : *seen) {
            if (s.who == who && s.kind == kind) {
                out.push_back(s);
            }
        }
        return out;
    }

    StepProbe& probe = runtime.CreateObject("Probe").AddComponent<StepProbe>();
    TrainController& train = Train({0.0f, 0.0f, 150.0f});
    std::shared_ptr<std::vector<Seen>> seen = std::make_shared<std::vector<Seen>>();
};

TEST_F(TrainThroughVolume, EachCarIsReportedInTheStepItReachesAndLeavesTheVolume) {
    Drive(train, 72.0f, 1000.0f);
    Seconds(10.0);
    ASSERT_GT(train.Distance() - kWagonGap, kVolumeTo + kCarHalf) << "the wagon got through";

    for (const char* who : {"Train", "Wagon1"}) {
        SCOPED_TRACE(who);
        const float offset = std::string(who) == "Train" ? 0.0f : kWagonGap;
        const std::vector<Seen> enters = Of(who, Report::Enter);
        const std::vector<Seen> exits = Of(who, Report::Exit);
        ASSERT_EQ(enters.size(), 1u);
        ASSERT_EQ(exits.size(), 1u);
        // The report comes in the step whose move crossed into the volume, not a step later.
        EXPECT_TRUE(Inside(enters[0].now - offset));
        EXPECT_FALSE(Inside(enters[0].before - offset));
        EXPECT_FALSE(Inside(exits[0].now - offset));
        EXPECT_TRUE(Inside(exits[0].before - offset));

        // A stay for every step in between, each with the car inside, the first beside Enter.
        const std::vector<Seen> stays = Of(who, Report::Stay);
        ASSERT_FALSE(stays.empty());
        EXPECT_EQ(stays.front().now, enters[0].now);
        EXPECT_EQ(stays.back().now, exits[0].before);
        for (const Seen& s : stays) {
            EXPECT_TRUE(Inside(s.now - offset)) << s.now;
        }
        // 20 m of car through 10 m of volume at 0.4 m a step, touching counted.
        EXPECT_NEAR(static_cast<float>(stays.size()), (2 * kCarHalf + 10.0f) / 0.4f, 1.0f);
    }
}

TEST_F(TrainThroughVolume, ATrainStoppedInsideIsReportedStayingEveryStep) {
    train.PlaceAt(200.0f);
    Steps(50);
    EXPECT_EQ(Of("Train", Report::Enter).size(), 1u);
    EXPECT_EQ(Of("Train", Report::Stay).size(), 50u);
    EXPECT_TRUE(Of("Train", Report::Exit).empty());
    EXPECT_TRUE(Of("Wagon1", Report::Enter).empty()) << "the wagon waits 22 m back";
}

TEST(TrainServiceOrder, TrainsAddedAfterThePhysicsWorldAreRefused) {
    Runtime runtime;
    RegisterPhysics(runtime);
    EXPECT_THROW(AddTrains(runtime), std::logic_error);
}

TEST(TrainServiceOrder, TrainsEnabledBeforeTheServiceJoinIt) {
    Runtime runtime;
    runtime.CreateObject("Train").AddComponent<TrainController>();
    runtime.CreateObject("Parked").AddComponent<TrainController>().SetEnabled(false);
    EXPECT_EQ(AddTrains(runtime).TrainCount(), 1u);
    EXPECT_EQ(&AddTrains(runtime), runtime.FindService<Trains>());
}

}  // namespace
}  // namespace trainsim::train_test
