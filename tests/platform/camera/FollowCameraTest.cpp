// The chase camera: settling behind a moving train, landing in the same place at any frame
// rate, jumping to its first target, taking other views and jumping to them, and the one
// instance the game asks for.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <glm/glm.hpp>

#include "platform/camera/CameraSystem.h"
#include "platform/camera/FollowCamera.h"
#include "platform/runtime/DataError.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {
namespace {

// Drives a FollowCamera inside a real Runtime and compares where it ends up with positions worked
// out from the target's own transform. Two behaviours move the target, one in a straight line and
// one round a circle, while the fixture steps the frames and works out the expected seat and aim
// point. A test sets up the camera, usually gives it a target, runs frames where the check needs
// them, then looks at position and often at direction. Runs that must start from time zero or lack
// the camera service build a Runtime of their own.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const char* what) {
    EXPECT_LT(glm::length(actual - expected), tolerance)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of ("
        << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Runs along its forward at `speed` m/s each frame, like a train seen from the camera's side.
class Runner : public Behaviour {
public:
    float speed = 0.0f;
    void Update() override {
        transform().localPosition += transform().Forward() * speed * runtime().time().deltaTime();
    }
};

// Goes round a circle of `radius` at `speed`, placed from the game time alone, so that every
// frame rate sees the same path.
class Circler : public Behaviour {
public:
    float radius = 60.0f;
    float speed = 15.0f;
    void Update() override {
        const double angle = runtime().time().time() * speed / radius;
        transform().localPosition = {static_cast<float>(radius * std::sin(angle)), 0.0f,
                                     static_cast<float>(radius * std::cos(angle))};
        // The velocity on the circle points along (cos a, 0, -sin a). A +Z forward yawed by a + 90
        // degrees points the same way, so the target faces where it is going; at a = 0 it stands
        // at (0, 0, 60) and heads along +X.
        transform().localRotation =
            glm::angleAxis(static_cast<float>(angle + std::numbers::pi / 2), glm::vec3(0, 1, 0));
    }
};

class FollowCameraTest : public ::testing::Test {
protected:
    FollowCamera& Chase(const std::string& name = "Chase") {
        return runtime.CreateObject(name).AddComponent<FollowCamera>();
    }
    void Run(double seconds, double dt = 1.0 / 60.0) {
        // Rounds to the nearest whole frame, so a quotient that lands just off a whole number
        // costs or adds none: Run(1.0 / 60.0) is one frame, Run(10.0) is 600.
        for (int i = 0; i < std::lround(seconds / dt); ++i) {
            runtime.Step(dt);
        }
    }
    // Where the camera should sit behind a target standing still, and the point it aims at.
    static glm::vec3 Behind(const GameObject& target, const FollowCamera& camera) {
        // Height is added along the world's up, and no sideways offset is included, so this fits
        // only views whose side is 0.
        return target.transform().Position() - target.transform().Forward() * camera.distance +
               glm::vec3(0, camera.height, 0);
    }
    static glm::vec3 Aim(const GameObject& target, const FollowCamera& camera) {
        // Leaves out the aim height, so it holds only while that is 0; the view tests work out
        // their own point.
        return target.transform().Position() + target.transform().Forward() * camera.lookAhead;
    }
    static void ExpectAiming(const FollowCamera& camera, glm::vec3 aim) {
        const glm::vec3 wanted = glm::normalize(aim - camera.transform().Position());
        // Both are unit vectors, so 1e-3 allows about 0.06 degrees of error.
        ExpectNear(camera.transform().Forward(), wanted, 1e-3f, "aim");
        // The forward vector alone would also match a camera rolled upside down about its line of
        // sight.
        EXPECT_GT(camera.transform().Up().y, 0.0f) << "upright";
    }

    // Must stay first: the members below are initialised from it, in the order they are declared.
    Runtime runtime;
    CameraSystem& cameras = AddCameras(runtime);
    GameObject& train = runtime.CreateObject("Train");
    Runner& runner = train.AddComponent<Runner>();
};

TEST_F(FollowCameraTest, SettlesBehindAndAboveAMovingTrain) {
    FollowCamera& camera = Chase();
    camera.SetTarget(train);
    runner.speed = 20.0f;
    // Long enough for the start of the chase to die out, leaving the steady lag alone. That lag is
    // where damping times the gap equals the train's speed: at 20 m/s, a damping of 4 would leave
    // 5 m.
    Run(10.0);
    // On the move it trails its spot by speed / damping.
    const glm::vec3 lag = train.transform().Forward() * (20.0f / camera.damping);
    ExpectNear(camera.transform().Position(), Behind(train, camera) - lag, 1e-2f, "moving");
    ExpectAiming(camera, Aim(train, camera));

    // Stopped and turned, it comes round to sit behind the new heading.
    runner.speed = 0.0f;
    train.transform().localRotation = EulerDegrees({0.0f, 90.0f, 0.0f});
    Run(5.0);
    // A standing target leaves no lag, so the spot is compared directly and more tightly than on
    // the move.
    ExpectNear(camera.transform().Position(), Behind(train, camera), 1e-3f, "stopped");
    ExpectAiming(camera, Aim(train, camera));
}

struct Outcome {
    glm::vec3 position;
    glm::vec3 forward;
};

// Eight seconds of chasing a train round a bend, at frames of `dt`.
Outcome ChaseRoundACircle(double dt) {
    // A fresh runtime for each call, so both frame rates start from game time zero and see the
    // same path.
    Runtime runtime;
    AddCameras(runtime);
    GameObject& target = runtime.CreateObject("Train");
    target.AddComponent<Circler>();
    FollowCamera& camera = runtime.CreateObject("Chase").AddComponent<FollowCamera>();
    // Set before the first step, while the target is still unmoved, so the jump to a first target
    // starts every run from the same spot.
    camera.SetTarget(target);
    for (int i = 0; i < std::lround(8.0 / dt); ++i) {
        runtime.Step(dt);
    }
    return Outcome{camera.transform().Position(), camera.transform().Forward()};
}

TEST(FollowCameraFrames, LandsInTheSamePlaceAtAnyFrameRate) {
    const Outcome slow = ChaseRoundACircle(1.0 / 30.0);
    const Outcome fast = ChaseRoundACircle(1.0 / 120.0);
    // The target covers 120 m in the eight seconds, 15 m/s round a 60 m circle, in 240 frames or
    // 960; the two cameras may end 2 cm apart.
    ExpectNear(slow.position, fast.position, 0.02f, "position");
    // The dot product of two unit vectors is the cosine of the angle between them, so this allows
    // less than 0.2 degrees.
    EXPECT_GT(glm::dot(slow.forward, fast.forward), std::cos(glm::radians(0.2f)));
}

TEST_F(FollowCameraTest, TheFirstTargetIsJumpedToAtOnce) {
    FollowCamera& camera = Chase();
    // Hundreds of metres off, so that a partly eased move could not pass for a jump.
    camera.transform().localPosition = {500.0f, 80.0f, -300.0f};
    train.transform().localPosition = {10.0f, 0.0f, 40.0f};
    camera.SetTarget(train);
    // No frame has run yet: SetTarget itself has to move the camera.
    ExpectNear(camera.transform().Position(), Behind(train, camera), 1e-4f, "jumped");
    ExpectAiming(camera, Aim(train, camera));

    // A later target is eased to, not jumped to.
    GameObject& other = runtime.CreateObject("Other");
    other.transform().localPosition = {-200.0f, 0.0f, 0.0f};
    const glm::vec3 from = camera.transform().Position();
    camera.SetTarget(other);
    // Exact equality, since a change of target must leave the position alone until the next frame.
    EXPECT_EQ(camera.transform().Position(), from);
    Run(1.0 / 60.0);
    const glm::vec3 to = Behind(other, camera);
    const float travelled = glm::length(camera.transform().Position() - from);
    EXPECT_GT(travelled, 0.0f);
    // Half the way in one frame is a loose bound: it tells easing from jumping without tying the
    // test to the damping value.
    EXPECT_LT(travelled, glm::length(to - from) / 2.0f);
}

TEST_F(FollowCameraTest, ATargetGivenBeforeTheFirstFrameIsJumpedToThen) {
    FollowCamera& camera = Chase();
    camera.transform().localPosition = {500.0f, 80.0f, -300.0f};
    camera.target = train;  // as a scene file sets it
    // Assigning the field does not go through SetTarget, so the jump has to happen in the frame,
    // and a single one must do.
    Run(1.0 / 60.0);
    ExpectNear(camera.transform().Position(), Behind(train, camera), 1e-4f, "jumped");
}

TEST_F(FollowCameraTest, WithoutDampingItRidesRigidly) {
    FollowCamera& camera = Chase();
    // Zero means no smoothing at all, not a camera that never catches up.
    camera.damping = 0.0f;
    camera.SetTarget(train);
    runner.speed = 30.0f;
    for (int i = 0; i < 5; ++i) {
        Run(1.0 / 60.0);
        // Checked after every frame, while the train moves 0.5 m in each. A camera placed before
        // the train's Update would be that half metre behind, so this also holds the order of the
        // two within a frame.
        ExpectNear(camera.transform().Position(), Behind(train, camera), 1e-3f, "rigid");
    }
}

TEST_F(FollowCameraTest, WithoutATargetItStaysWhereItIs) {
    FollowCamera& camera = Chase();
    camera.transform().localPosition = {1.0f, 2.0f, 3.0f};
    Run(0.5);
    ExpectNear(camera.transform().Position(), {1, 2, 3}, 1e-6f, "no target");

    camera.SetTarget(train);
    // Copied before the train goes, since the fixture's train and runner must not be used after
    // the Destroy below.
    const glm::vec3 there = camera.transform().Position();
    runtime.Destroy(train);
    Run(0.5);
    // A destroyed target counts as none: the camera neither follows it nor falls back to the
    // origin.
    ExpectNear(camera.transform().Position(), there, 1e-6f, "target gone");
}

// The views the camera can take, measured in the target's own frame: +x right, +z ahead.
struct ViewCase {
    // Also becomes the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Written as distance, height, side, look-ahead, aim height. The seat is then (side, height,
    // -distance) and the aim (0, aim height, look-ahead): {2, 4, -9, 5, 1} sits at (-9, 4, -2) and
    // looks at (0, 1, 5).
    FollowView view;
    glm::vec3 seat;  ///< where the camera sits
    glm::vec3 aim;   ///< where it looks
};

class FollowCameraViews : public FollowCameraTest,
                          public ::testing::WithParamInterface<ViewCase> {};

TEST_P(FollowCameraViews, SitsAndAimsWhereTheViewSaysOnAnyHeading) {
    const ViewCase& c = GetParam();
    FollowCamera& camera = Chase();
    // Given before the target, so that the jump to the first target already lands in this view and
    // no frame is needed.
    camera.SetView(c.view);
    EXPECT_EQ(camera.View(), c.view);
    // Heading along +X, with +Z on its left: the view turns with the target.
    train.transform().localPosition = {30.0f, 1.0f, -20.0f};
    train.transform().localRotation = EulerDegrees({0.0f, 90.0f, 0.0f});
    camera.SetTarget(train);
    // Turns a point of the target's frame into a world point, keeping y vertical. With the train
    // at (30, 1, -20) facing +X, its right is -Z, so the seat {11, 3, 0} comes out at (30, 4,
    // -31).
    const auto inWorld = [&](glm::vec3 local) {
        return train.transform().Position() + train.transform().Right() * local.x +
               glm::vec3(0.0f, local.y, 0.0f) + train.transform().Forward() * local.z;
    };
    ExpectNear(camera.transform().Position(), inWorld(c.seat), 1e-4f, c.name);
    ExpectAiming(camera, inWorld(c.aim));
}

INSTANTIATE_TEST_SUITE_P(
    Views, FollowCameraViews,
    ::testing::Values(ViewCase{"behind", {12, 5, 0, 4, 0}, {0, 5, -12}, {0, 0, 4}},
                      ViewCase{"ahead", {-7, 3, 0, 60, 0}, {0, 3, 7}, {0, 0, 60}},
                      ViewCase{"right", {0, 3, 11, 0, 2}, {11, 3, 0}, {0, 2, 0}},
                      ViewCase{"left", {2, 4, -9, 5, 1}, {-9, 4, -2}, {0, 1, 5}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(FollowCameraTest, ANewViewIsEasedToAndASnapJumpsThereAtOnce) {
    FollowCamera& camera = Chase();
    camera.SetTarget(train);
    const glm::vec3 behind = camera.transform().Position();
    camera.SetView({-7.0f, 3.0f, 0.0f, 60.0f, 0.0f});
    EXPECT_EQ(camera.transform().Position(), behind) << "nothing moves until the frame";
    Run(1.0 / 60.0);
    // The spot the new view asks for, not the one the eased camera has reached so far.
    const glm::vec3 ahead = camera.FollowPosition();
    const float travelled = glm::length(camera.transform().Position() - behind);
    EXPECT_GT(travelled, 0.0f);
    EXPECT_LT(travelled, glm::length(ahead - behind) / 2.0f) << "eased";

    camera.Snap();
    ExpectNear(camera.transform().Position(), ahead, 1e-5f, "snapped");
    ExpectAiming(camera, train.transform().Position() + train.transform().Forward() * 60.0f);
    Run(0.5);
    ExpectNear(camera.transform().Position(), ahead, 1e-5f,
               "stays: it does not ease on from the old spot");

    // A later target is eased to, unless snapped.
    GameObject& other = runtime.CreateObject("Other");
    other.transform().localPosition = {-200.0f, 0.0f, 0.0f};
    camera.SetTarget(other);
    camera.Snap();
    // Behind reads the camera's distance and height, which SetView left at -7 and 3, so the
    // expected spot is 7 m ahead of the new target: (-200, 3, 7).
    ExpectNear(camera.transform().Position(), Behind(other, camera), 1e-4f, "the new target");
}

TEST_F(FollowCameraTest, ASnapWithoutATargetLeavesTheCameraWhereItIs) {
    FollowCamera& camera = Chase();
    camera.transform().localPosition = {1.0f, 2.0f, 3.0f};
    camera.Snap();
    ExpectNear(camera.transform().Position(), {1, 2, 3}, 1e-6f, "no target");
}

TEST(FollowViewData, ReadsEveryKeyDefaultsTheRestAndRefusesAnUnknownOne) {
    PlainContext ctx;
    FollowView view;
    // Height 5, look-ahead 4 and aim height 0 are not in the data and come from the defaults of
    // FollowView.
    Decode(Json{{"distance", -6.5}, {"side", 2}}, view, ctx);
    EXPECT_EQ(view, (FollowView{-6.5f, 5.0f, 2.0f, 4.0f, 0.0f}));
    FollowView back;
    Decode(Encode(view), back, ctx);
    EXPECT_EQ(back, view);
    // One unknown key is enough to refuse the data, even beside a valid one.
    EXPECT_THROW(Decode(Json{{"height", 3}, {"tilt", 1}}, view, ctx), FieldError);
    EXPECT_THROW(Decode(Json::array({1, 2}), view, ctx), FieldError);
}

TEST_F(FollowCameraTest, MainIsTheFirstFollowCameraSwitchedOn) {
    EXPECT_FALSE(FollowCamera::Main(runtime)) << "none yet";
    FollowCamera& first = Chase("First");
    FollowCamera& second = Chase("Second");
    EXPECT_EQ(FollowCamera::Main(runtime), Ref<FollowCamera>(first));

    first.SetEnabled(false);
    EXPECT_EQ(FollowCamera::Main(runtime), Ref<FollowCamera>(second));
    // An inactive object rules its camera out just as a disabled component does.
    second.gameObject().SetActive(false);
    EXPECT_FALSE(FollowCamera::Main(runtime)) << "both off";

    first.SetEnabled(true);
    EXPECT_EQ(FollowCamera::Main(runtime), Ref<FollowCamera>(first));
    runtime.Destroy(first.gameObject());
    Run(1.0 / 60.0);
    EXPECT_FALSE(FollowCamera::Main(runtime)) << "the first destroyed, the second inactive";

    Runtime bare;
    // Without the camera service the answer is an empty reference, not an error.
    EXPECT_FALSE(FollowCamera::Main(bare)) << "a runtime without cameras";
}

}  // namespace
}  // namespace trainsim
