// One frame, phase by phase: the order of phases, the clock, physics step counts and work
// posted from other threads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/runtime/Recorder.h"

namespace trainsim::runtime_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// A service that notes each frame point it is called at.
class NotingService : public Service {
public:
    explicit NotingService(Journal& journal) : journal_(&journal) {}
    void OnFixedStep() override { journal_->Add("OnFixedStep", "service"); }
    void OnInput() override { journal_->Add("OnInput", "service"); }
    void OnTweens() override { journal_->Add("OnTweens", "service"); }
    void OnEndFrame() override { journal_->Add("OnEndFrame", "service"); }

private:
    Journal* journal_;  ///< owned by the test, which outlives the runtime
};

class Stepper : public Behaviour {
public:
    explicit Stepper(Journal& journal) : journal_(&journal) {}
    Routine Once() {
        co_await NextFrame();
        journal_->Note("routine");
    }

private:
    Journal* journal_;
};

class FrameTest : public ::testing::Test {
protected:
    Journal journal;
    Runtime runtime;
};

TEST_F(FrameTest, PhasesRunInTheDocumentedOrder) {
    runtime.AddService(std::make_unique<NotingService>(journal));
    runtime.SetSceneLoader(
        [&](Runtime&, int index) { journal.Note("load:" + std::to_string(index)); });
    Recorder& x = AddRecorded(runtime, journal, "x");
    Recorder& doomed = AddRecorded(runtime, journal, "doomed");
    doomed.onStart = [&](Recorder&) { runtime.Destroy(doomed.gameObject()); };
    auto& stepper = x.gameObject().AddComponent<Stepper>(journal);
    stepper.StartRoutine(stepper.Once());
    x.onStart = [&](Recorder&) {
        journal.Note("frame " + std::to_string(runtime.time().frameCount()) + " at " +
                     std::to_string(runtime.time().ticks()));
        runtime.Post([&] { journal.Note("posted"); });
        runtime.LoadScene(1);
    };
    journal.Take();

    runtime.Step(0.02);
    EXPECT_THAT(
        journal.Take(),
        ElementsAre("Start:x", "frame 1 at 20000000", "Start:doomed", "FixedUpdate:x",
                    "FixedUpdate:doomed", "OnFixedStep:service", "posted", "OnInput:service",
                    "Update:x", "Update:doomed", "OnTweens:service", "routine", "LateUpdate:x",
                    "LateUpdate:doomed", "OnDisable:doomed", "OnDestroy:doomed", "OnDisable:x",
                    "OnDestroy:x", "load:1", "OnEndFrame:service"));
}

TEST_F(FrameTest, ClockAdvancesByTheClampedScaledFrameTime) {
    // Two frames each; the clock keeps the exact sum, rounded once to the nanosecond.
    struct Case {
        double dt;
        float scale;
        std::int64_t twoFrames;
    };
    for (const Case& c :
         {Case{0.01, 1.0f, 20'000'000}, Case{0.01, 0.5f, 10'000'000}, Case{1.0, 1.0f, 666'666'667},
          Case{1.0, 2.0f, 1'333'333'333}, Case{-0.5, 1.0f, 0}, Case{0.01, 0.0f, 0}}) {
        Runtime local;
        local.time().SetTimeScale(c.scale);
        local.Step(c.dt);
        local.Step(c.dt);
        EXPECT_EQ(local.time().ticks(), c.twoFrames) << c.dt << " x" << c.scale;
        EXPECT_EQ(local.time().frameCount(), 2u);
        EXPECT_NEAR(local.time().deltaTime(), static_cast<double>(c.twoFrames) * 0.5e-9, 1e-6);
    }
}

TEST_F(FrameTest, FramesOfAThirtiethAddUpExactly) {
    // Rounded frame by frame, three frames of 1/30 s would fall a tick short of 0.1 s.
    for (const double fps : {30.0, 60.0, 144.0}) {
        Runtime local;
        for (int i = 0; i < static_cast<int>(fps); ++i) {
            local.Step(1.0 / fps);
        }
        EXPECT_EQ(local.time().ticks(), 1'000'000'000) << fps;
    }
}

TEST_F(FrameTest, ANegativeTimeScaleStopsTime) {
    runtime.time().SetTimeScale(-1.0f);
    EXPECT_EQ(runtime.time().timeScale(), 0.0f);
}

// ----- physics

struct PhysicsCase {
    const char* name;
    double dt;
    float timeScale;
    std::vector<int> stepsPerFrame;
};

class PhysicsStepTest : public FrameTest, public ::testing::WithParamInterface<PhysicsCase> {};

TEST_P(PhysicsStepTest, FixedUpdateRunsOncePerWholeStepAtMostEightPerFrame) {
    const PhysicsCase& c = GetParam();
    runtime.time().SetTimeScale(c.timeScale);
    Recorder& body = AddRecorded(runtime, journal, "body");
    int steps = 0;
    body.onFixedUpdate = [&](Recorder&) { ++steps; };
    std::vector<int> perFrame;
    for (std::size_t i = 0; i < c.stepsPerFrame.size(); ++i) {
        steps = 0;
        runtime.Step(c.dt);
        perFrame.push_back(steps);
    }
    EXPECT_THAT(perFrame, ElementsAreArray(c.stepsPerFrame));
}

INSTANTIATE_TEST_SUITE_P(
    Rates, PhysicsStepTest,
    ::testing::Values(PhysicsCase{"HalfStepFrames", 0.01, 1.0f, {0, 1, 0, 1}},
                      PhysicsCase{"ExactSteps", 0.02, 1.0f, {1, 1, 1}},
                      PhysicsCase{"RemainderCarries", 0.05, 1.0f, {2, 3, 2, 3}},
                      PhysicsCase{"Fps60", 1.0 / 60, 1.0f, {0, 1, 1, 1, 1, 1, 0}},
                      // 1/3 s would be 16 steps: cut to 8, and the rest is not caught up later.
                      PhysicsCase{"LongFrameCapped", 1.0 / 3, 1.0f, {8, 8}},
                      PhysicsCase{"HugeFrameClampedThenCapped", 10.0, 1.0f, {8}},
                      PhysicsCase{"TimeScaleCounts", 0.02, 2.0f, {2, 2}},
                      PhysicsCase{"Paused", 0.1, 0.0f, {0, 0}}),
    CaseName());

TEST_F(FrameTest, AfterACappedFrameTheBacklogIsDropped) {
    Recorder& body = AddRecorded(runtime, journal, "body");
    int steps = 0;
    body.onFixedUpdate = [&](Recorder&) { ++steps; };
    runtime.Step(1.0 / 3);
    steps = 0;
    runtime.Step(0.02);
    EXPECT_EQ(steps, 1);
}

// The physics time a run of frames of `dt` gets over `seconds` of the clock.
double PhysicsSecondsOver(double dt, double seconds) {
    Journal journal;  // outlives the runtime, which notes into it to the end
    Runtime runtime;
    Recorder& body = AddRecorded(runtime, journal, "body");
    int steps = 0;
    body.onFixedUpdate = [&](Recorder&) { ++steps; };
    while (runtime.time().time() < seconds) {
        runtime.Step(dt);
    }
    return steps * Time::kFixedDeltaTime;
}

TEST(FrameLength, UpToTheLongestSteadyFrameThePhysicsKeepsPaceWithTheClock) {
    for (const double dt : {1.0 / 240, 1.0 / 60, 1.0 / 30, 1.0 / 10, Time::kLongestSteadyFrame}) {
        SCOPED_TRACE(dt);
        EXPECT_NEAR(PhysicsSecondsOver(dt, 60.0), 60.0, Time::kFixedDeltaTime + 1e-9);
    }
    // Past it, each frame gets fewer steps than its length holds: the train falls behind.
    for (const double dt : {Time::kLongestSteadyFrame + 0.02, 1.0 / 5, Time::kMaximumDeltaTime}) {
        SCOPED_TRACE(dt);
        EXPECT_LT(PhysicsSecondsOver(dt, 60.0), 57.0);
    }
}

TEST_F(FrameTest, ServicesFixedStepFollowsFixedUpdateOnEveryStep) {
    runtime.AddService(std::make_unique<NotingService>(journal));
    AddRecorded(runtime, journal, "a");
    AddRecorded(runtime, journal, "b");
    journal.Take();
    for (const char* what :
         {"Start", "Update", "LateUpdate", "OnInput", "OnTweens", "OnEndFrame"}) {
        journal.Mute(what);
    }
    runtime.Step(0.04);
    EXPECT_THAT(journal.Take(),
                ElementsAre("FixedUpdate:a", "FixedUpdate:b", "OnFixedStep:service",
                            "FixedUpdate:a", "FixedUpdate:b", "OnFixedStep:service"));
}

// ----- posted work

TEST_F(FrameTest, WorkPostedFromAnotherThreadRunsOnTheMainThreadInTheNextInputPhase) {
    AddRecorded(runtime, journal, "x");
    journal.Mute("LateUpdate");
    journal.Mute("Start");
    runtime.Step(0.01);
    journal.Take();

    const std::thread::id main = std::this_thread::get_id();
    std::thread::id ranOn;
    std::thread poster([&] {
        runtime.Post([&] {
            ranOn = std::this_thread::get_id();
            journal.Note("posted");
        });
    });
    poster.join();
    EXPECT_THAT(journal.Lines(), ::testing::IsEmpty()) << "ran before the frame";

    runtime.Step(0.02);
    EXPECT_EQ(ranOn, main);
    EXPECT_THAT(journal.Take(), ElementsAre("FixedUpdate:x", "posted", "Update:x"));
}

TEST_F(FrameTest, PostsFromManyThreadsAllRunAndPostingFromPostedWorkWaitsAFrame) {
    constexpr int kThreads = 4;
    constexpr int kEach = 250;
    std::atomic<int> ready{0};
    int ran = 0;
    {
        std::vector<std::jthread> posters;
        for (int t = 0; t < kThreads; ++t) {
            posters.emplace_back([&] {
                // Start together so that the posts really overlap.
                ready.fetch_add(1);
                while (ready.load() < kThreads) {
                    std::this_thread::yield();
                }
                for (int i = 0; i < kEach; ++i) {
                    runtime.Post([&ran] { ++ran; });
                }
            });
        }
    }
    bool nested = false;
    runtime.Post([&] { runtime.Post([&] { nested = true; }); });
    runtime.Step(0.01);
    EXPECT_EQ(ran, kThreads * kEach);
    EXPECT_FALSE(nested);
    runtime.Step(0.01);
    EXPECT_TRUE(nested);
}

TEST_F(FrameTest, InputIsLatchedOncePerFrameAfterPostedWork) {
    Recorder& x = AddRecorded(runtime, journal, "x");
    std::vector<std::string> seen;
    x.onUpdate = [&](Recorder&) {
        const Input& input = runtime.input();
        seen.push_back(std::string(input.GetBackKeyDown() ? "back " : "") +
                       (input.GetActionDown("horn") ? "down " : "") +
                       (input.GetAction("horn") ? "held " : "") +
                       std::to_string(input.PointerEvents().size()));
    };
    // Queued from posted work at the start of the input phase: seen in that frame.
    runtime.Post([&] {
        runtime.input().QueueBackKey();
        runtime.input().QueuePress("horn");
        runtime.input().QueuePointer({PointerEvent::Kind::Down, {10.0f, 20.0f}, 0});
    });
    runtime.Step(0.01);
    runtime.Step(0.01);
    runtime.input().QueueRelease("horn");
    runtime.Step(0.01);
    // Down and up within one frame is still a press in that frame.
    runtime.input().QueuePress("horn");
    runtime.input().QueueRelease("horn");
    runtime.Step(0.01);
    EXPECT_THAT(seen, ElementsAre("back down held 1", "held 0", "0", "down 0"));
}

TEST_F(FrameTest, FailingPostedWorkIsLoggedAndTheRestRuns) {
    LogCapture log(runtime);
    bool after = false;
    runtime.Post([] { throw std::runtime_error("network down"); });
    runtime.Post([&] { after = true; });
    runtime.Step(0.01);
    EXPECT_TRUE(after);
    EXPECT_THAT(log.At(LogLevel::Error), ElementsAre(HasSubstr("network down")));
}

}  // namespace
}  // namespace trainsim::runtime_test
