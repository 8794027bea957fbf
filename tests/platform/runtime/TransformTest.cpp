// World-space position, rotation and scale through parents, and the setters that invert them.
#include <gtest/gtest.h>

#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Transform.h"

namespace trainsim {
namespace {

constexpr float kEps = 1e-4f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// The same rotation, whichever of the two signs the quaternion has.
void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected) {
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, kEps);
}

glm::quat AboutY(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

// parent at (10, 0, 0), turned 90 degrees about Y, scaled 2; child at (1, 0, 0), turned
// 90 degrees more; grandchild at (0, 0, 1).
class TransformTest : public ::testing::Test {
protected:
    TransformTest()
        : parent(runtime.CreateObject("parent").transform()),
          child(runtime.CreateObject("child", &parent.gameObject()).transform()),
          grandchild(runtime.CreateObject("grandchild", &child.gameObject()).transform()) {
        parent.localPosition = {10.0f, 0.0f, 0.0f};
        parent.localRotation = AboutY(90.0f);
        parent.localScale = glm::vec3(2.0f);
        child.localPosition = {1.0f, 0.0f, 0.0f};
        child.localRotation = AboutY(90.0f);
        grandchild.localPosition = {0.0f, 0.0f, 1.0f};
    }

    Runtime runtime;
    Transform& parent;
    Transform& child;
    Transform& grandchild;
};

TEST_F(TransformTest, WorldValuesComposeThroughRotatedScaledParents) {
    // +90 about Y takes +X to -Z; the parent's scale doubles the offset.
    ExpectNear(child.Position(), {10.0f, 0.0f, -2.0f});
    ExpectSameRotation(child.Rotation(), AboutY(180.0f));
    ExpectNear(child.Forward(), {0.0f, 0.0f, -1.0f});
    ExpectNear(child.Right(), {-1.0f, 0.0f, 0.0f});
    ExpectNear(child.Up(), {0.0f, 1.0f, 0.0f});
    // The child turns +Z into +X, one unit on from (1, 0, 0); the parent then maps (2, 0, 0).
    ExpectNear(grandchild.Position(), {10.0f, 0.0f, -4.0f});
    ExpectNear(grandchild.LossyScale(), glm::vec3(2.0f));
    ExpectNear(parent.Position(), parent.localPosition);
}

// World values are kept between reads; whatever changes in the chain is seen by the next read.
TEST_F(TransformTest, AChangeAnywhereUpTheChainReachesTheNextRead) {
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"own position", [this] { grandchild.localPosition.z = 3.0f; }},
        {"parent's rotation", [this] { child.localRotation = AboutY(-90.0f); }},
        {"root's scale", [this] { parent.localScale = glm::vec3(0.5f, 1, 3); }},
        {"root's position", [this] { parent.localPosition.y = -7.0f; }},
        {"SetPosition",
         [this] {
             child.SetPosition({1.0f, 2.0f, 3.0f});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::mat4 before = grandchild.LocalToWorld();
        c.change();
        // What composing the chain by hand gives, from the root down.
        const glm::mat4 expected =
            parent.LocalMatrix() * child.LocalMatrix() * grandchild.LocalMatrix();
        EXPECT_NE(grandchild.LocalToWorld(), before);
        EXPECT_EQ(grandchild.LocalToWorld(), expected);
        ExpectNear(grandchild.Position(), glm::vec3(expected[3]));
        EXPECT_EQ(grandchild.LocalToWorld(), expected) << "a second read, the same";
    }
}

TEST_F(TransformTest, SetPositionAndSetRotationInvertTheParents) {
    grandchild.SetPosition({10.0f, 0.0f, -4.0f});
    ExpectNear(grandchild.localPosition, {0.0f, 0.0f, 1.0f});

    child.SetPosition({10.0f, 0.0f, -4.0f});
    ExpectNear(child.localPosition, {2.0f, 0.0f, 0.0f});
    ExpectNear(child.Position(), {10.0f, 0.0f, -4.0f});

    child.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ExpectSameRotation(child.localRotation, AboutY(-90.0f));
    ExpectSameRotation(child.Rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    // A root's world values are its local ones.
    parent.SetPosition({1.0f, 2.0f, 3.0f});
    ExpectNear(parent.localPosition, {1.0f, 2.0f, 3.0f});
}

TEST_F(TransformTest, SetPositionRoundTripsUnderNonUniformScale) {
    parent.localScale = {2.0f, 0.5f, 3.0f};
    child.localRotation = glm::angleAxis(glm::radians(30.0f), glm::normalize(glm::vec3(1, 1, 0)));
    child.localScale = {1.0f, 4.0f, 1.0f};
    for (const glm::vec3 world :
         {glm::vec3(0.0f), glm::vec3(5.0f, -2.0f, 7.5f), glm::vec3(-100.0f, 3.0f, 0.25f)}) {
        grandchild.SetPosition(world);
        ExpectNear(grandchild.Position(), world);
    }
    ExpectNear(child.LossyScale(), {2.0f, 2.0f, 3.0f});
}

TEST(EulerTest, AppliesZThenXThenY) {
    const glm::vec3 forward(0.0f, 0.0f, 1.0f);
    const glm::vec3 right(1.0f, 0.0f, 0.0f);
    ExpectNear(EulerDegrees({90.0f, 0.0f, 0.0f}) * forward, {0.0f, -1.0f, 0.0f});
    ExpectNear(EulerDegrees({0.0f, 90.0f, 0.0f}) * forward, {1.0f, 0.0f, 0.0f});
    ExpectNear(EulerDegrees({0.0f, 0.0f, 90.0f}) * right, {0.0f, 1.0f, 0.0f});
    // X before Y: forward dips to -Y, and Y then leaves it there.
    ExpectNear(EulerDegrees({90.0f, 90.0f, 0.0f}) * forward, {0.0f, -1.0f, 0.0f});
    // Z before X: right goes to +Y, and X then takes +Y to +Z.
    ExpectNear(EulerDegrees({90.0f, 0.0f, 90.0f}) * right, {0.0f, 0.0f, 1.0f});
}

TEST(EulerTest, ToEulerDegreesInvertsEulerDegrees) {
    for (const glm::vec3 angles :
         {glm::vec3(0.0f), glm::vec3(10.0f, 20.0f, 30.0f), glm::vec3(-45.0f, 170.0f, -120.0f),
          glm::vec3(89.0f, -30.0f, 5.0f), glm::vec3(0.0f, -90.0f, 179.0f)}) {
        // Degrees, and near the pole float loses a few digits.
        ExpectNear(ToEulerDegrees(EulerDegrees(angles)), angles, 0.01f);
    }
    // Looking straight down, Y and Z turn about the same axis: only the rotation can match.
    for (const glm::vec3 angles : {glm::vec3(90.0f, 30.0f, 0.0f), glm::vec3(-90.0f, 0.0f, 40.0f)}) {
        ExpectSameRotation(EulerDegrees(ToEulerDegrees(EulerDegrees(angles))),
                           EulerDegrees(angles));
    }
}

}  // namespace
}  // namespace trainsim
