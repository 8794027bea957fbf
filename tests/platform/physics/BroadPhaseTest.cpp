// Triggers look only at the colliders that may reach them along x, yet report exactly what
// looking at every collider would: no pair lost at an edge, behind a wide box, or on its way out.
#include <gtest/gtest.h>

#include <string>

#include "PhysicsTestKit.h"

namespace trainsim::physics_test {
namespace {

using BroadPhase = PhysicsTest;

TEST_F(BroadPhase, ReportsThePairsAnExactTestFindsAmongManyColliders) {
    struct Case {
        const char* name;
        glm::vec3 position;
        glm::vec3 size;
        bool inside;
    };
    // The volume spans x from -1 to 1.
    const Case cases[] = {
        {"touching its right face", {1.25f, 0, 0}, glm::vec3(0.5f), true},
        {"touching its left face", {-1.25f, 0, 0}, glm::vec3(0.5f), true},
        {"just beyond it", {1.3f, 0, 0}, glm::vec3(0.5f), false},
        {"a long box from far left", {-50.0f, 0, 0}, {101.0f, 0.5f, 0.5f}, true},
        {"a long box that stops short", {-50.0f, 0, 0}, {97.0f, 0.5f, 0.5f}, false},
        {"in line along x, away in z", {0.0f, 0, 5.0f}, glm::vec3(0.5f), false},
    };
    Volume("Volume", {0, 0, 0}, glm::vec3(2.0f));
    // A crowd spread out along x, none near the volume.
    for (int i = 0; i < 200; ++i) {
        Body("Crowd " + std::to_string(i), {10.0f + 3.0f * static_cast<float>(i), 0, 0});
    }
    for (const Case& c : cases) {
        Body(c.name, c.position, c.size);
    }
    Steps(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Count(Kind::Enter, "Volume", c.name), c.inside ? 1u : 0u);
    }
    EXPECT_EQ(Count(Kind::Enter), 3u);
}

TEST_F(BroadPhase, ABodyThatLeapsFarAwayStillGetsItsExit) {
    BoxCollider& body = Body("Body", {0, 0, 0});
    Volume("Volume", {0, 0, 0}, glm::vec3(2.0f));
    for (int i = 0; i < 50; ++i) {
        Body("Crowd " + std::to_string(i), {-100.0f - 2.0f * static_cast<float>(i), 0, 0});
    }
    Steps(1);
    ASSERT_EQ(Count(Kind::Enter, "Volume", "Body"), 1u);
    body.gameObject().transform().localPosition.x = 1000.0f;
    Steps(1);
    EXPECT_EQ(Count(Kind::Exit, "Volume", "Body"), 1u);
    EXPECT_EQ(Count(Kind::Stay, "Volume", "Body"), 1u) << "only the first step";
}

TEST_F(BroadPhase, ReportsGoInRegistrationOrderWhereverTheCollidersStand) {
    const float xs[] = {0.6f, -0.6f, 0.0f, 0.3f, -0.3f};
    Volume("Volume", {0, 0, 0}, glm::vec3(2.0f));
    for (int i = 0; i < 5; ++i) {
        Body("Body " + std::to_string(i), {xs[i], 0, 0}, glm::vec3(0.2f));
    }
    Steps(1);
    std::vector<std::string> order;
    for (const TriggerEvent& e : *journal) {
        if (e.kind == Kind::Enter) {
            order.push_back(e.otherName);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Body 0", "Body 1", "Body 2", "Body 3", "Body 4"}));
}

}  // namespace
}  // namespace trainsim::physics_test
