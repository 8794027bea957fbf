// The level camera's views: the camera action steps chase, cab and side and wraps to chase, each
// placed on the train (cab in the front of the locomotive, side beside it, chase behind and
// above); a start or a restart puts the camera on the new train in its very first frame; and the
// action does nothing while the panel is covered.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "gameplay/CameraViews.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/PointerReach.h"
#include "platform/ui/UiSystem.h"
#include "screens/PauseMenuUIHandler.h"
#include "tests/gameplay/LevelTestKit.h"

namespace trainsim::game_test {
namespace {

using View = CameraViews::View;

class CameraViewsTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        Launch();
        AnswerTheDialogs();
    }
    // One stroke of the camera key.
    void PressCamera() {
        runtime().input().QueuePress(action::kCamera);
        Step();
        runtime().input().QueueRelease(action::kCamera);
        Step();
    }
    FollowCamera& follow() { return *FollowCamera::Main(runtime()); }
    CameraViews& views() { return *follow().gameObject().GetComponent<CameraViews>(); }
    // The camera's seat in the train's own frame: +x right, +y up, +z ahead.
    glm::vec3 Seat() {
        const Transform& t = train().transform();
        const glm::vec3 d = follow().transform().Position() - t.Position();
        return {glm::dot(d, t.Right()), glm::dot(d, t.Up()), glm::dot(d, t.Forward())};
    }
    // The locomotive's body, as its collider holds it: the least and the most corner.
    std::pair<glm::vec3, glm::vec3> Body() {
        const BoxCollider& box = *train().gameObject().GetComponent<BoxCollider>();
        return {box.center - box.size / 2.0f, box.center + box.size / 2.0f};
    }
};

TEST_F(CameraViewsTest, TheCameraActionStepsChaseCabSideAndBackToChase) {
    TakeTheControls();
    EXPECT_EQ(views().Current(), View::chase);
    ClearTrace();
    for (const View next : {View::cab, View::side, View::chase, View::cab}) {
        PressCamera();
        EXPECT_EQ(views().Current(), next);
    }
    std::vector<std::string> traced;
    for (const Json& line : Traced("camera")) {
        traced.push_back(line.at("view"));
    }
    EXPECT_EQ(traced, (std::vector<std::string>{"cab", "side", "chase", "cab"}));

    runtime().input().QueuePress(action::kCamera);
    Steps(5);
    EXPECT_EQ(views().Current(), View::side) << "a held key steps once";
}

TEST_F(CameraViewsTest, EachViewSeatsTheCameraOnTheTrainAndLooksAlongTheLine) {
    TakeTheControls();
    Drive(0.5f, 0.0f);
    Steps(100);  // under way: the views ride with the train
    const auto [least, most] = Body();
    struct Case {
        View view;
        bool (*seated)(glm::vec3 seat, glm::vec3 least, glm::vec3 most);
        const char* where;
    };
    const Case cases[] = {
        {View::cab,
         [](glm::vec3 s, glm::vec3 /*least*/, glm::vec3 hi) {
             return std::abs(s.x) < hi.x && s.z > hi.z - 2.0f && s.z < hi.z && s.y > hi.y - 2.0f &&
                    s.y < hi.y + 1.0f;
         },
         "in the front of the locomotive, at a driver's height"},
        {View::side,
         [](glm::vec3 s, glm::vec3 lo, glm::vec3 hi) {
             return std::abs(s.x) > hi.x + 3.0f && s.z > lo.z && s.z < hi.z && s.y < hi.y + 2.0f;
         },
         "beside the locomotive, about its height"},
        {View::chase,
         [](glm::vec3 s, glm::vec3 lo, glm::vec3 hi) {
             return std::abs(s.x) < 1.0f && s.z < lo.z && s.y > hi.y;
         },
         "behind the locomotive and above it"},
    };
    for (const Case& c : cases) {
        PressCamera();
        ASSERT_EQ(views().Current(), c.view);
        const glm::vec3 seat = Seat();
        EXPECT_TRUE(c.seated(seat, least, most))
            << CameraViews::NameOf(c.view) << " is not " << c.where << ": (" << seat.x << ", "
            << seat.y << ", " << seat.z << ")";
        // Views are jumped to: in the frame after the key the camera is already in its seat.
        EXPECT_LT(glm::length(follow().transform().Position() - follow().FollowPosition()), 0.5f)
            << CameraViews::NameOf(c.view);
        const glm::vec3 look = follow().transform().Forward();
        const float along = glm::dot(look, train().transform().Forward());
        if (c.view == View::side) {
            EXPECT_GT(std::abs(glm::dot(look, train().transform().Right())), 0.9f)
                << "the side view looks across at the train";
        } else {
            EXPECT_GT(along, 0.8f) << CameraViews::NameOf(c.view) << " looks down the line";
        }
    }
}

TEST_F(CameraViewsTest, AStartAndARestartShowTheCameraOnTheTrainFromTheFirstFrame) {
    // The first attempt, from the frame its train is there.
    TakeTheControls();
    PressCamera();  // cab: the view chosen carries over to the next attempt
    Drive(1.0f, 0.0f);
    Steps(200);
    const Ref<GameObject> first = level().MyTrain;

    gameplay().PauseGame();
    ASSERT_TRUE(RunUntil([&] { return gameplay().PauseMenu->activeInHierarchy(); }, 2.0));
    Steps(30);
    gameplay().PauseMenu->GetComponent<PauseMenuUIHandler>()->RestartBtn->Press();
    // Every frame from the new train's first on: the camera is in its seat on it.
    int framesOnTheNewTrain = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            const LevelManager* now = gameplay().CurrentSpawnedLevel().Get();
            if (now == nullptr || !now->MyTrain || now->MyTrain == first) {
                return false;
            }
            EXPECT_EQ(follow().target, Ref<GameObject>(now->MyTrainCam->gameObject()));
            EXPECT_LT(glm::length(follow().transform().Position() - follow().FollowPosition()),
                      1e-3f)
                << "frame " << framesOnTheNewTrain << " of the new attempt";
            return ++framesOnTheNewTrain == 30;
        },
        8.0));
    EXPECT_EQ(views().Current(), View::cab);
    EXPECT_EQ(follow().View(), views().cab);
}

TEST_F(CameraViewsTest, TheFirstAttemptsCameraIsOnItsTrainInTheFrameTheTrainComes) {
    // Launch has stopped at the frame the popup and the train came in.
    EXPECT_LT(glm::length(follow().transform().Position() - follow().FollowPosition()), 1e-3f);
    EXPECT_EQ(follow().View(), views().chase);
}

TEST_F(CameraViewsTest, TheActionDoesNothingWhileThePanelIsCovered) {
    PressCamera();
    EXPECT_EQ(views().Current(), View::chase) << "under the objective popup";

    TakeTheControls();
    Dialogs& dialogs = runtime().GetService<Dialogs>();
    dialogs.Show({"Exit Game", "Leave?", {{"No", {}}}, {}});
    PressCamera();
    EXPECT_EQ(views().Current(), View::chase) << "under a native dialog";
    dialogs.Press("No");

    gameplay().PauseGame();
    ASSERT_TRUE(RunUntil([&] { return gameplay().PauseMenu->activeInHierarchy(); }, 2.0));
    Steps(30);
    const glm::vec3 before = follow().transform().Position();
    PressCamera();
    EXPECT_EQ(views().Current(), View::chase) << "under the pause screen";
    EXPECT_EQ(follow().transform().Position(), before);

    // Resumed, the same key works again.
    gameplay().PauseMenu->GetComponent<PauseMenuUIHandler>()->ResumeBtn->Press();
    ASSERT_TRUE(RunUntil(
        [&] { return PointerReaches(runtime().GetService<UiSystem>(), *panel().maxSpeedSlider); },
        3.0));
    PressCamera();
    EXPECT_EQ(views().Current(), View::cab);
}

}  // namespace
}  // namespace trainsim::game_test
