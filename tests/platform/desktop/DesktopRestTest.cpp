// A window that rests: while nothing drawn changes it draws no new picture, and the game's
// frames go on as before; any change to what is drawn is drawn in the frame that makes it.
#include <gtest/gtest.h>

#include <functional>

#include "platform/camera/Camera.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/runtime/MeshRenderer.h"
#include "platform/runtime/Routine.h"
#include "platform/tween/Tweens.h"
#include "tests/platform/desktop/SmallWindow.h"

namespace trainsim::desktop::testing {
namespace {

// Counts the frames its routine sees, to show the game runs on while the window rests.
class FrameCounter : public Behaviour {
public:
    void Start() override { StartRoutine(Count()); }
    int frames = 0;

private:
    Routine Count() {
        while (true) {
            // A wait of zero seconds still gives up the frame, so the endless loop counts once a
            // frame; the first test holds it to 30 counts in 30 frames.
            co_await WaitForSeconds(0.0);
            ++frames;
        }
    }
};

class DesktopRest : public ::testing::Test {
public:
    void SetUp() override {
        OpenSmallWindow(platform, backend, {}, /*restWhenStill=*/true);
        // A fatal failure inside the helper returns from the helper alone, so it is checked here
        // before the platform is used.
        ASSERT_FALSE(HasFatalFailure());
        GameObject& eye = runtime().CreateObject("Eye");
        eye.transform().localPosition = {0, 0, -5};
        camera = &eye.AddComponent<Camera>();
        box = &runtime().CreateObject("Box");
        box->AddComponent<MeshRenderer>().color = {0.9f, 0.1f, 0.1f, 1.0f};
        counter = &box->AddComponent<FrameCounter>();
        // Draws the scene for the first time and drops the count, so each test starts from a
        // picture that is already up to date.
        Drawn(1);
    }
    Runtime& runtime() { return platform->runtime(); }

    // Pictures drawn over `count` frames.
    std::uint64_t Drawn(int count) {
        // The backend's counter runs on from frame to frame, so only the difference belongs to
        // this call.
        const std::uint64_t before = backend->framesPresented();
        for (int i = 0; i < count; ++i) {
            platform->Frame(1.0 / 60.0);
        }
        return backend->framesPresented() - before;
    }

    std::unique_ptr<Platform> platform;
    std::shared_ptr<DesktopBackend> backend;
    Camera* camera = nullptr;
    GameObject* box = nullptr;
    FrameCounter* counter = nullptr;
};

TEST_F(DesktopRest, AStillPictureIsNotDrawnAgainWhileTheGameGoesOn) {
    const double time = runtime().time().time();
    const int frames = counter->frames;
    EXPECT_EQ(Drawn(30), 0u);
    // This is the backend's total, not a difference: 30 means the frame run in SetUp did not rest.
    EXPECT_EQ(backend->framesRested(), 30u);
    EXPECT_NEAR(runtime().time().time() - time, 0.5, 1e-9);
    EXPECT_EQ(counter->frames - frames, 30);
    // One picture every 60 frames all the same.
    EXPECT_EQ(Drawn(120), 2u);
}

TEST_F(DesktopRest, EveryChangeToWhatIsDrawnIsDrawnInItsFrame) {
    struct Case {
        const char* name;
        std::function<void(DesktopRest&)> change;
    };
    // The cases run in this order on one scene and keep their changes: "switched on" is a change
    // only because "switched off" came just before it.
    const Case cases[] = {
        {"moved", [](DesktopRest& t) { t.box->transform().localPosition.x += 0.5f; }},
        {"turned",
         [](DesktopRest& t) {
             t.box->transform().localRotation = EulerDegrees({0, 30, 0});
         }},
        {"recoloured",
         [](DesktopRest& t) {
             t.box->GetComponent<MeshRenderer>()->color = {0.1f, 0.9f, 0.1f, 1};
         }},
        {"switched off", [](DesktopRest& t) { t.box->SetActive(false); }},
        {"switched on", [](DesktopRest& t) { t.box->SetActive(true); }},
        {"cleared in another colour",
         [](DesktopRest& t) {
             t.camera->clearColor = {0.2f, 0.3f, 0.4f, 1.0f};
         }},
        {"another preset", [](DesktopRest& t) { t.runtime().application().SetQualityLevel(0); }},
        {"a new object", [](DesktopRest& t) { t.runtime().CreateObject("Another"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The picture must be at rest first, or the one drawn below could not be put down to the
        // change.
        ASSERT_EQ(Drawn(3), 0u);
        c.change(*this);
        EXPECT_EQ(Drawn(1), 1u);
        EXPECT_EQ(Drawn(3), 0u) << "still again";
    }
}

TEST_F(DesktopRest, WhatMovesByItselfIsDrawnEveryFrameUntilItStops) {
    ASSERT_EQ(Drawn(3), 0u);
    // Half a second at 60 frames a second is 30 frames, each with a new scale and so a new
    // picture.
    ScaleTo(*box, 2.0f, 0.5);
    EXPECT_EQ(Drawn(30), 30u) << "a tween";
    // These two frames are not checked, so the test does not depend on the exact frame in which
    // the tween ends.
    Drawn(2);
    EXPECT_EQ(Drawn(3), 0u) << "the tween is over";

    // The pointer's move alone must bring one picture, though the test changes no object.
    PointerEvent move;
    move.kind = PointerEvent::Kind::Move;
    move.position = {100, 100};
    runtime().input().QueuePointer(move);
    EXPECT_EQ(Drawn(1), 1u) << "the pointer";
    EXPECT_EQ(Drawn(3), 0u);
}

}  // namespace
}  // namespace trainsim::desktop::testing
