// Which trigger reports a volume gets as bodies move through, past and around it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/platform/physics/PhysicsTestKit.h"

namespace trainsim::physics_test {
namespace {

// The volume is a unit box at the origin and the body a half-unit box, so they overlap while
// the body's centre is within 0.75 of the volume's on every axis.
struct Sweep {
    const char* name;
    glm::vec3 start;
    glm::vec3 velocity;  ///< per fixed step
    int moveSteps;
    int runSteps;
    std::size_t enters, stays, exits;
};

class PhysicsSweepTest : public PhysicsTest {};

TEST_F(PhysicsSweepTest, BodyMovedInFixedUpdate) {
    const Sweep sweeps[] = {
        // x = -2 + 0.1k is inside for k = 13..27.
        {"straight through", {-2.0f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.0f}, 60, 60, 1, 15, 1},
        // Stops at x = 0 after 20 steps and stays: inside from step 13 to the end.
        {"pulls in and stops", {-2.0f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.0f}, 20, 40, 1, 28, 0},
        // One unit to the side: a gap of a quarter unit all the way.
        {"passes alongside", {-2.0f, 0.0f, 1.0f}, {0.1f, 0.0f, 0.0f}, 60, 60, 0, 0, 0},
        // Drops through from above.
        {"falls through", {0.0f, 2.0f, 0.0f}, {0.0f, -0.1f, 0.0f}, 60, 60, 1, 15, 1},
    };
    for (const Sweep& sweep : sweeps) {
        SCOPED_TRACE(sweep.name);
        journal->clear();
        BoxCollider& volume = Volume("Volume", {0.0f, 0.0f, 0.0f});
        BoxCollider& body = Body("Body", sweep.start);
        Mover& mover = body.gameObject().AddComponent<Mover>();
        mover.velocity = sweep.velocity;
        mover.steps = sweep.moveSteps;

        Steps(sweep.runSteps);

        EXPECT_EQ(Count(Kind::Enter), sweep.enters);
        EXPECT_EQ(Count(Kind::Stay), sweep.stays);
        EXPECT_EQ(Count(Kind::Exit), sweep.exits);
        // One unbroken run: Enter, then a Stay on each step from that one on, then Exit.
        for (std::size_t i = 0; i < journal->size(); ++i) {
            const TriggerEvent& e = (*journal)[i];
            EXPECT_EQ(e.other, Ref<Collider>(body));
            if (i == 0) {
                EXPECT_EQ(e.kind, Kind::Enter);
            } else {
                const TriggerEvent& before = (*journal)[i - 1];
                EXPECT_NE(e.kind, Kind::Enter);
                EXPECT_EQ(e.step, before.kind == Kind::Enter ? before.step : before.step + 1);
            }
        }

        runtime.Destroy(body.gameObject());
        runtime.Destroy(volume.gameObject());
        Steps(1);
    }
}

// Positions set by the game between frames of one fixed step each.
struct Placement {
    const char* name;
    std::vector<float> xs;  ///< the body's x before each frame
    std::size_t enters, stays, exits;
};

class PhysicsPlacementTest : public PhysicsTest {};

TEST_F(PhysicsPlacementTest, BodyPlacedBetweenFrames) {
    const Placement placements[] = {
        {"in, hold, out", {-3.0f, 0.0f, 0.0f, 0.0f, 3.0f}, 1, 3, 1},
        {"in and out twice", {0.0f, 3.0f, 0.0f, 3.0f}, 2, 2, 2},
        {"never in", {3.0f, -3.0f, 3.0f}, 0, 0, 0},
        {"placed inside from the start", {0.0f, 0.0f}, 1, 2, 0},
        {"jumps clean over in one step", {-3.0f, 3.0f}, 0, 0, 0},
        // 0.75 puts the faces exactly together, which counts as touching.
        {"faces touching", {0.75f, 0.75f, 0.76f}, 1, 2, 1},
    };
    for (const Placement& placement : placements) {
        SCOPED_TRACE(placement.name);
        journal->clear();
        BoxCollider& volume = Volume("Volume", {0.0f, 0.0f, 0.0f});
        BoxCollider& body = Body("Body", {placement.xs.front(), 0.0f, 0.0f});
        for (float x : placement.xs) {
            body.transform().localPosition.x = x;
            Steps(1);
        }
        EXPECT_EQ(Count(Kind::Enter), placement.enters);
        EXPECT_EQ(Count(Kind::Stay), placement.stays);
        EXPECT_EQ(Count(Kind::Exit), placement.exits);

        runtime.Destroy(body.gameObject());
        runtime.Destroy(volume.gameObject());
        Steps(1);
    }
}

TEST_F(PhysicsTest, EnterComesBeforeStayOnTheFirstStep) {
    Volume("Volume", {0.0f, 0.0f, 0.0f});
    Body("Body", {0.0f, 0.0f, 0.0f});
    Steps(1);
    ASSERT_EQ(journal->size(), 2u);
    EXPECT_EQ((*journal)[0].kind, Kind::Enter);
    EXPECT_EQ((*journal)[1].kind, Kind::Stay);
    EXPECT_EQ((*journal)[0].step, (*journal)[1].step);
}

TEST_F(PhysicsTest, BodyWithTwoBoxesIsReportedOncePerBoxEachStep) {
    Volume("Volume", {0.0f, 0.0f, 0.0f});
    BoxCollider& front = Body("Car", {0.0f, 0.0f, 0.0f});
    BoxCollider& rear = front.gameObject().AddComponent<BoxCollider>();
    rear.center = {0.0f, 0.0f, 0.3f};
    rear.size = glm::vec3(0.5f);

    Steps(3);
    EXPECT_EQ(Count(Kind::Enter), 2u);
    EXPECT_EQ(Count(Kind::Stay), 6u);
    for (int step = clock.steps - 2; step <= clock.steps; ++step) {
        std::vector<Ref<Collider>> stayed;
        for (const TriggerEvent& e : *journal) {
            if (e.kind == Kind::Stay && e.step == step) {
                stayed.push_back(e.other);
            }
        }
        EXPECT_EQ(stayed, (std::vector<Ref<Collider>>{Ref<Collider>(front), Ref<Collider>(rear)}));
    }
}

TEST_F(PhysicsTest, CollidersOnTheTriggersOwnObjectAreNotReportedButChildrenAre) {
    BoxCollider& volume = Volume("Station", {0.0f, 0.0f, 0.0f});
    BoxCollider& platform = volume.gameObject().AddComponent<BoxCollider>();
    platform.size = {2.0f, 0.2f, 2.0f};
    BoxCollider& sign = Body("Sign", {0.0f, 0.0f, 0.0f}, glm::vec3(0.2f), &volume.gameObject());

    Steps(2);
    ASSERT_EQ(Count(Kind::Stay), 2u);
    for (const TriggerEvent& e : *journal) {
        EXPECT_EQ(e.other, Ref<Collider>(sign));
    }
}

// Reports go to the trigger's object only, to each enabled component, in component order.
class OrderedRecorder : public Behaviour {
public:
    OrderedRecorder(std::shared_ptr<std::vector<std::string>> heard, std::string label)
        : heard_(std::move(heard)), label_(std::move(label)) {}
    void OnTriggerStay(Collider& other) override {
        heard_->push_back(label_ + " hears " + other.gameObject().name());
    }

private:
    std::shared_ptr<std::vector<std::string>> heard_;
    std::string label_;
};

TEST_F(PhysicsTest, ReportsReachEachEnabledComponentOfTheTriggerInOrder) {
    auto heard = std::make_shared<std::vector<std::string>>();
    BoxCollider& volume = Volume("Volume", {0.0f, 0.0f, 0.0f});
    GameObject& station = volume.gameObject();
    station.AddComponent<OrderedRecorder>(heard, "first");
    station.AddComponent<OrderedRecorder>(heard, "off").SetEnabled(false);
    station.AddComponent<OrderedRecorder>(heard, "last");
    BoxCollider& body = Body("Body", {0.0f, 0.0f, 0.0f});
    body.gameObject().AddComponent<OrderedRecorder>(heard, "body");

    Steps(1);
    EXPECT_EQ(*heard, (std::vector<std::string>{"first hears Body", "last hears Body"}));
}

TEST_F(PhysicsTest, TwoOverlappingTriggersEachReportTheOther) {
    Volume("Signal", {0.0f, 0.0f, 0.0f});
    Volume("Marker", {0.5f, 0.0f, 0.0f});
    Steps(1);
    ASSERT_EQ(Count(Kind::Stay), 2u);
    EXPECT_EQ(Count(Kind::Stay, "Signal"), 1u);
    EXPECT_EQ(Count(Kind::Stay, "Marker"), 1u);
}

TEST_F(PhysicsTest, ReportsFollowRegistrationOrderOfTriggersThenOthers) {
    BoxCollider& a = Volume("A", {0.0f, 0.0f, 0.0f});
    Volume("B", {0.0f, 0.0f, 0.0f});
    Body("Loco", {0.0f, 0.0f, 0.0f});
    Body("Wagon", {0.1f, 0.0f, 0.0f});
    // Re-enabling registers A again, behind everything else.
    a.SetEnabled(false);
    a.SetEnabled(true);
    Steps(1);
    journal->clear();
    Steps(1);

    std::vector<std::string> order;
    for (const TriggerEvent& e : *journal) {
        order.push_back(e.trigger + ">" + e.otherName);
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"B>Loco", "B>Wagon", "B>A", "A>B", "A>Loco", "A>Wagon"}));
}

}  // namespace
}  // namespace trainsim::physics_test
