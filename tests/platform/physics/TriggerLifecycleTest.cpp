// Trigger pairs when colliders are switched off, destroyed or changed in the middle of an overlap,
// including from inside the trigger callbacks, and errors thrown by them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/platform/physics/PhysicsTestKit.h"

namespace trainsim::physics_test {
namespace {

struct Scene {
    Runtime& runtime;
    GameObject& train;
    BoxCollider& car;  ///< the train's collider, on a child of the train
    BoxCollider& volume;
};

struct Interruption {
    const char* name;
    std::function<void(Scene&)> interrupt;
    std::function<void(Scene&)> resume;  ///< empty when there is no way back
    std::size_t collidersLeft;
};

void PrintTo(const Interruption& row, std::ostream* os) {
    *os << row.name;
}

class PhysicsInterruptTest : public PhysicsTest,
                             public ::testing::WithParamInterface<Interruption> {};

TEST_P(PhysicsInterruptTest, NoExitAndAFreshEnterWhenBack) {
    const Interruption& row = GetParam();
    GameObject& train = runtime.CreateObject("Train");
    Scene scene{runtime, train, Body("Car", {0.0f, 0.0f, 0.0f}, glm::vec3(0.5f), &train),
                Volume("Volume", {0.0f, 0.0f, 0.0f})};
    Steps(3);
    ASSERT_EQ(Count(Kind::Enter), 1u);
    ASSERT_EQ(Count(Kind::Stay), 3u);

    row.interrupt(scene);
    Steps(3);
    EXPECT_EQ(Count(Kind::Exit), 0u);
    EXPECT_EQ(Count(Kind::Stay), 3u);
    EXPECT_EQ(world.ColliderCount(), row.collidersLeft);

    if (row.resume) {
        row.resume(scene);
        Steps(1);
        EXPECT_EQ(Count(Kind::Enter), 2u);
        EXPECT_EQ(Count(Kind::Stay), 4u);
        EXPECT_EQ(Count(Kind::Exit), 0u);
        ASSERT_FALSE(journal->empty());
        EXPECT_EQ(journal->back().other, Ref<Collider>(scene.car));
    }
}

const Interruption kInterruptions[] = {
    {"CarDeactivated", [](Scene& s) { s.car.gameObject().SetActive(false); },
     [](Scene& s) { s.car.gameObject().SetActive(true); }, 1},
    {"TrainDeactivated", [](Scene& s) { s.train.SetActive(false); },
     [](Scene& s) { s.train.SetActive(true); }, 1},
    {"VolumeDeactivated", [](Scene& s) { s.volume.gameObject().SetActive(false); },
     [](Scene& s) { s.volume.gameObject().SetActive(true); }, 1},
    {"CarColliderDisabled", [](Scene& s) { s.car.SetEnabled(false); },
     [](Scene& s) { s.car.SetEnabled(true); }, 1},
    {"VolumeColliderDisabled", [](Scene& s) { s.volume.SetEnabled(false); },
     [](Scene& s) { s.volume.SetEnabled(true); }, 1},
    {"VolumeMadeSolid", [](Scene& s) { s.volume.isTrigger = false; },
     [](Scene& s) { s.volume.isTrigger = true; }, 2},
    {"CarDestroyed", [](Scene& s) { s.runtime.Destroy(s.car.gameObject()); }, nullptr, 1},
    {"TrainDestroyed", [](Scene& s) { s.runtime.Destroy(s.train); }, nullptr, 1},
    {"VolumeDestroyed", [](Scene& s) { s.runtime.Destroy(s.volume.gameObject()); }, nullptr, 1},
};

INSTANTIATE_TEST_SUITE_P(MidOverlap, PhysicsInterruptTest, ::testing::ValuesIn(kInterruptions),
                         [](const auto& test) { return std::string(test.param.name); });

// A station serving its stop: it switches its guard volume off and removes itself, from inside
// the report.
class ServeStop : public Behaviour {
public:
    ServeStop(Ref<GameObject> guard, std::shared_ptr<int> served)
        : guard_(guard), served_(std::move(served)) {}
    void OnTriggerStay(Collider& /*other*/) override {
        ++*served_;
        guard_->SetActive(false);
        runtime().Destroy(gameObject());
    }

private:
    Ref<GameObject> guard_;
    std::shared_ptr<int> served_;
};

class PhysicsStationTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PhysicsStationTest, ServingTheStopEndsStationAndGuardReports) {
    const bool guardFirst = GetParam();
    Body("Train", {0.0f, 0.0f, 0.0f});
    GameObject& guardHolder = runtime.CreateObject("Guards");
    auto makeGuard = [&] {
        return &Volume("Guard", {0.0f, 0.0f, 0.0f}, glm::vec3(1.0f), &guardHolder);
    };
    BoxCollider* guard = guardFirst ? makeGuard() : nullptr;
    GameObject& station = runtime.CreateObject("Station");
    BoxCollider& stop = station.AddComponent<BoxCollider>();
    stop.isTrigger = true;
    auto served = std::make_shared<int>(0);
    if (guard == nullptr) {
        guard = makeGuard();
    }
    station.AddComponent<ServeStop>(Ref<GameObject>(guard->gameObject()), served);
    Record(station);

    // A long frame: all eight steps see the train standing in both volumes.
    runtime.Step(Time::kMaximumDeltaTime);
    Steps(3);

    EXPECT_EQ(*served, 1);
    // A guard ahead of the station hears the train on the first step only; one behind it, never.
    EXPECT_EQ(Count(Kind::Stay, "Guards/Guard", "Train"), guardFirst ? 1u : 0u);
    // Nothing more is heard from the station once it has asked to go.
    EXPECT_EQ(Count(Kind::Stay, "Station"), 0u);
    EXPECT_EQ(Count(Kind::Exit), 0u);
    EXPECT_FALSE(runtime.Find("Station"));
    EXPECT_EQ(world.ColliderCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(GuardOrder, PhysicsStationTest, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "GuardFirst" : "GuardLast"; });

class Thrower : public Behaviour {
public:
    explicit Thrower(Kind on) : on_(on) {}
    void OnTriggerEnter(Collider& /*other*/) override { Maybe(Kind::Enter); }
    void OnTriggerStay(Collider& /*other*/) override { Maybe(Kind::Stay); }
    void OnTriggerExit(Collider& /*other*/) override { Maybe(Kind::Exit); }

private:
    void Maybe(Kind kind) const {
        if (kind == on_) {
            throw std::runtime_error("signal jammed");
        }
    }
    Kind on_;
};

struct Throwing {
    const char* name;
    Kind on;
    const char* callback;
    std::size_t errors;  ///< over in, in, out
};

TEST_F(PhysicsTest, AThrowingCallbackIsLoggedAndTheOthersStillHear) {
    const Throwing rows[] = {
        {"enter", Kind::Enter, "OnTriggerEnter", 1},
        {"stay", Kind::Stay, "OnTriggerStay", 2},
        {"exit", Kind::Exit, "OnTriggerExit", 1},
    };
    auto errors = std::make_shared<std::vector<std::string>>();
    runtime.log().AddSink([errors](LogLevel level, const std::string& text) {
        if (level == LogLevel::Error) {
            errors->push_back(text);
        }
    });
    for (const Throwing& row : rows) {
        SCOPED_TRACE(row.name);
        errors->clear();
        journal->clear();
        GameObject& yard = runtime.CreateObject("Yard");
        GameObject& signal = runtime.CreateObject("Signal", &yard);
        signal.AddComponent<BoxCollider>().isTrigger = true;
        const Thrower& thrower = signal.AddComponent<Thrower>(row.on);
        Record(signal);
        BoxCollider& body = Body("Body", {0.0f, 0.0f, 0.0f});
        for (float x : {0.0f, 0.0f, 3.0f}) {
            body.transform().localPosition.x = x;
            Steps(1);
        }

        ASSERT_EQ(errors->size(), row.errors);
        for (const std::string& line : *errors) {
            EXPECT_NE(line.find(row.callback), std::string::npos) << line;
            EXPECT_NE(line.find("Yard/Signal"), std::string::npos) << line;
            EXPECT_NE(line.find(thrower.TypeName()), std::string::npos) << line;
            EXPECT_NE(line.find("signal jammed"), std::string::npos) << line;
        }
        EXPECT_EQ(Count(Kind::Enter), 1u);
        EXPECT_EQ(Count(Kind::Stay), 2u);
        EXPECT_EQ(Count(Kind::Exit), 1u);

        runtime.Destroy(yard);
        runtime.Destroy(body.gameObject());
        Steps(1);
    }
}

TEST(PhysicsWithoutWorld, CollidersAreInertUntilTheWorldIsAdded) {
    Runtime runtime;
    auto journal = std::make_shared<Journal>();
    StepClock& clock = runtime.CreateObject("Clock").AddComponent<StepClock>();
    GameObject& volume = runtime.CreateObject("Volume");
    volume.AddComponent<BoxCollider>().isTrigger = true;
    volume.AddComponent<TriggerRecorder>(journal, Ref<StepClock>(clock));
    runtime.CreateObject("Body").AddComponent<BoxCollider>();
    runtime.CreateObject("Parked").AddComponent<BoxCollider>().SetEnabled(false);

    runtime.Step(Time::kFixedDeltaTime);
    EXPECT_TRUE(journal->empty());
    EXPECT_EQ(runtime.log().ErrorCount(), 0u);

    PhysicsWorld& world = RegisterPhysics(runtime);
    EXPECT_EQ(&RegisterPhysics(runtime), &world);
    EXPECT_EQ(world.ColliderCount(), 2u);
    runtime.Step(Time::kFixedDeltaTime);
    ASSERT_EQ(journal->size(), 2u);
    EXPECT_EQ(journal->front().kind, Kind::Enter);
    EXPECT_EQ(journal->front().otherName, "Body");
}

}  // namespace
}  // namespace trainsim::physics_test
