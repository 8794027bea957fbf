// Where a box collider sits in the world, and when two of them overlap.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>

#include "tests/platform/physics/PhysicsTestKit.h"

namespace trainsim::physics_test {
namespace {

struct Pose {
    glm::vec3 position{0.0f};
    glm::vec3 euler{0.0f};  ///< degrees
    glm::vec3 size{1.0f};
};

struct Pair {
    const char* name;
    Pose a, b;
    bool overlap;
};

glm::vec3 Turned(glm::vec3 euler, glm::vec3 direction) {
    return EulerDegrees(euler) * direction;
}

const glm::vec3 kYaw45{0.0f, 45.0f, 0.0f};
// Unit cubes on edge: a ridge along z on top of one, a ridge along x under the other. Their
// sides keep each other in reach; only the axis across both ridges (straight up) can part them.
const glm::vec3 kRidgeAlongZ{0.0f, 0.0f, 45.0f};
const glm::vec3 kRidgeAlongX{45.0f, 0.0f, 0.0f};

TEST_F(PhysicsTest, BoxOverlapCases) {
    const Pair pairs[] = {
        {"apart on x", {}, {{1.01f, 0.0f, 0.0f}}, false},
        {"faces touching", {}, {{1.0f, 0.0f, 0.0f}}, true},
        {"edges touching", {}, {{1.0f, 1.0f, 0.0f}}, true},
        {"corners touching", {}, {{1.0f, 1.0f, 1.0f}}, true},
        {"apart diagonally, corners near", {}, {{1.01f, 1.01f, 1.01f}}, false},
        {"small box deep inside", {}, {{0.1f, 0.1f, 0.0f}, {}, glm::vec3(0.1f)}, true},
        // Turned 45°, the cube reaches sqrt(1/2) = 0.707 along x.
        {"turned corner reaches a face", {{}, kYaw45}, {{1.2f, 0.0f, 0.0f}}, true},
        {"turned corner stops short of a face", {{}, kYaw45}, {{1.22f, 0.0f, 0.0f}}, false},
        {"both turned, faces a hair apart",
         {{}, kYaw45},
         {Turned(kYaw45, {1.01f, 0.0f, 0.0f}), kYaw45},
         false},
        {"both turned, faces just overlapping",
         {{}, kYaw45},
         {Turned(kYaw45, {0.99f, 0.0f, 0.0f}), kYaw45},
         true},
        // The ridges cross at a height of 2 * 0.707 = 1.414.
        {"crossed ridges apart", {{}, kRidgeAlongZ}, {{0.0f, 1.45f, 0.0f}, kRidgeAlongX}, false},
        {"crossed ridges crossing", {{}, kRidgeAlongZ}, {{0.0f, 1.38f, 0.0f}, kRidgeAlongX}, true},
        {"long rail across a turned box",
         {{}, kYaw45},
         {{0.0f, 0.0f, 0.0f}, {}, {20.0f, 0.1f, 0.1f}},
         true},
        {"long rail passing a turned box",
         {{}, kYaw45},
         {{0.0f, 0.0f, 0.8f}, {}, {20.0f, 0.1f, 0.1f}},
         false},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        auto place = [this](const char* name, const Pose& pose) -> BoxCollider& {
            BoxCollider& box = Body(name, pose.position, pose.size);
            box.transform().localRotation = EulerDegrees(pose.euler);
            return box;
        };
        BoxCollider& a = place("A", pair.a);
        BoxCollider& b = place("B", pair.b);
        EXPECT_EQ(PhysicsWorld::Overlaps(a, b), pair.overlap);
        EXPECT_EQ(PhysicsWorld::Overlaps(b, a), pair.overlap);
        runtime.Destroy(a.gameObject());
        runtime.Destroy(b.gameObject());
        Steps(1);
    }
}

struct Nesting {
    const char* name;
    glm::vec3 parentPosition, parentEuler, parentScale;
    glm::vec3 childPosition, childScale;
    glm::vec3 center, size;
    glm::vec3 worldCenter, halfExtents, worldX;
};

void ExpectNear(glm::vec3 actual, glm::vec3 expected, const char* what) {
    EXPECT_LT(glm::length(actual - expected), 1e-5f)
        << what << " (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

TEST_F(PhysicsTest, WorldBoxUnderParents) {
    const glm::vec3 one{1.0f};
    const glm::vec3 zero{0.0f};
    const glm::vec3 quarterTurn{0.0f, 90.0f, 0.0f};
    const Nesting cases[] = {
        {"parent stretched along x",
         {10.0f, 0.0f, 0.0f},
         zero,
         {2.0f, 1.0f, 1.0f},
         zero,
         one,
         {0.5f, 0.0f, 0.0f},
         one,
         {11.0f, 0.0f, 0.0f},
         {1.0f, 0.5f, 0.5f},
         {1.0f, 0.0f, 0.0f}},
        {"parent turned a quarter",
         zero,
         quarterTurn,
         one,
         zero,
         one,
         {1.0f, 0.0f, 0.0f},
         one,
         {0.0f, 0.0f, -1.0f},
         glm::vec3(0.5f),
         {0.0f, 0.0f, -1.0f}},
        {"scales multiply down the tree",
         zero,
         zero,
         glm::vec3(2.0f),
         zero,
         {1.0f, 3.0f, 1.0f},
         zero,
         one,
         zero,
         {1.0f, 3.0f, 1.0f},
         {1.0f, 0.0f, 0.0f}},
        {"mirrored parent",
         zero,
         zero,
         {-1.0f, 1.0f, 1.0f},
         zero,
         one,
         {0.5f, 0.0f, 0.0f},
         one,
         {-0.5f, 0.0f, 0.0f},
         glm::vec3(0.5f),
         {1.0f, 0.0f, 0.0f}},
        {"child offset in a turned, stretched parent",
         zero,
         quarterTurn,
         {2.0f, 1.0f, 1.0f},
         {1.0f, 0.0f, 0.0f},
         one,
         zero,
         {1.0f, 2.0f, 1.0f},
         {0.0f, 0.0f, -2.0f},
         {1.0f, 1.0f, 0.5f},
         {0.0f, 0.0f, -1.0f}},
    };
    for (const Nesting& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& parent = runtime.CreateObject("Parent");
        parent.transform().localPosition = c.parentPosition;
        parent.transform().localRotation = EulerDegrees(c.parentEuler);
        parent.transform().localScale = c.parentScale;
        BoxCollider& box = Body("Child", c.childPosition, c.size, &parent);
        box.transform().localScale = c.childScale;
        box.center = c.center;

        const OrientedBox placed = box.WorldBox();
        ExpectNear(placed.center, c.worldCenter, "centre");
        ExpectNear(placed.halfExtents, c.halfExtents, "half extents");
        ExpectNear(placed.axes[0], c.worldX, "x axis");
        runtime.Destroy(parent);
        Steps(1);
    }
}

TEST_F(PhysicsTest, VolumeUnderAStretchedParentCatchesByItsWorldSize) {
    GameObject& depot = runtime.CreateObject("Depot");
    depot.transform().localScale = {4.0f, 1.0f, 1.0f};
    Volume("Shed", {0.0f, 0.0f, 0.0f}, glm::vec3(1.0f), &depot);
    // The shed reaches x = 2 once stretched; unstretched it would stop at 0.5.
    Body("Inside", {1.5f, 0.0f, 0.0f});
    Body("Outside", {2.5f, 0.0f, 0.0f});
    Steps(2);
    ASSERT_EQ(Count(Kind::Stay), 2u);
    for (const TriggerEvent& e : *journal) {
        EXPECT_EQ(e.otherName, "Inside");
    }
}

}  // namespace
}  // namespace trainsim::physics_test
