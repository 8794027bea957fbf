// Routines: when waits end (in frames, with exact tick arithmetic), the order of resumption,
// and every way a routine ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/runtime/Recorder.h"

namespace trainsim::runtime_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Sets its flag when the coroutine frame that holds it is destroyed, i.e. the routine ended.
struct EndFlag {
    std::shared_ptr<bool> ended;
    explicit EndFlag(std::shared_ptr<bool> flag) : ended(std::move(flag)) {}
    EndFlag(const EndFlag&) = delete;
    EndFlag& operator=(const EndFlag&) = delete;
    ~EndFlag() { *ended = true; }
};

// Routines written as members, as game code writes them; each notes "what:label@frame".
class Runner : public Behaviour {
public:
    explicit Runner(Journal& journal) : journal_(&journal) {}

    std::uint64_t Frame() { return runtime().time().frameCount(); }
    void Note(const std::string& what) { journal_->Note(what + "@" + std::to_string(Frame())); }

    Routine Seconds(double seconds, std::string label) {
        Note("begin:" + label);
        co_await WaitForSeconds(seconds);
        Note("end:" + label);
    }
    Routine Frames(int frames, std::string label) {
        Note("begin:" + label);
        for (int i = 0; i < frames; ++i) {
            co_await NextFrame();
            Note("tick:" + label);
        }
    }
    // Ticks every frame until it is ended from outside.
    Routine Forever(std::string label, std::shared_ptr<bool> ended) {
        const EndFlag flag(std::move(ended));
        Note("begin:" + label);
        for (;;) {
            co_await NextFrame();
            Note("tick:" + label);
        }
    }
    Routine Until(std::function<bool()> condition, std::string label) {
        Note("begin:" + label);
        co_await WaitUntil(std::move(condition));
        Note("end:" + label);
    }
    Routine Twice(double seconds, std::string label) {
        for (int i = 0; i < 2; ++i) {
            co_await WaitForSeconds(seconds);
            Note("end:" + label);
        }
    }
    // Waits on a condition that alone holds `token`, then waits once more.
    Routine ConditionThenWait(std::shared_ptr<int> token, bool timed) {
        auto ready = [held = std::move(token)] { return held != nullptr; };
        co_await WaitUntil(std::move(ready));
        Note("condition ended");
        if (timed) {
            co_await WaitForSeconds(1.0);
        } else {
            co_await NextFrame();
        }
    }
    // Starts a child routine from inside the routine phase.
    Routine Parent(double childSeconds) {
        co_await NextFrame();
        Note("parent");
        StartRoutine(Seconds(childSeconds, "child"));
    }
    Routine DeactivateSelf(std::shared_ptr<bool> ended) {
        const EndFlag flag(std::move(ended));
        co_await NextFrame();
        gameObject().SetActive(false);
        co_await NextFrame();
        Note("resumed after deactivating");
    }
    Routine StopSelf(std::shared_ptr<bool> ended) {
        const EndFlag flag(std::move(ended));
        co_await NextFrame();
        StopAllRoutines();
        co_await NextFrame();
        Note("resumed after stopping");
    }
    Routine DestroySelf(std::shared_ptr<bool> ended) {
        const EndFlag flag(std::move(ended));
        co_await NextFrame();
        runtime().Destroy(gameObject());
        co_await NextFrame();
        Note("resumed after destroying");
    }

private:
    Journal* journal_;  ///< owned by the test, which outlives the runtime
};

// Only the routines' own notes go into the journal.
class RoutineTest : public ::testing::Test {
protected:
    RoutineTest() { journal.MuteCallbacks(); }

    Runner& AddRunner(const std::string& name = "runner") {
        return runtime.CreateObject(name).AddComponent<Runner>(journal);
    }
    void Steps(int frames, double dt = 0.01) {
        for (int i = 0; i < frames; ++i) {
            runtime.Step(dt);
        }
    }

    Journal journal;
    Runtime runtime;
};

// ----- when waits end

struct SecondsCase {
    const char* name;
    double dt;
    double seconds;
    float timeScale;
    int frames;  ///< frames after the one the wait began in
};

class WaitForSecondsTest : public RoutineTest, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(WaitForSecondsTest, EndsInTheFirstLaterFrameThatReachesTheTime) {
    const SecondsCase& c = GetParam();
    runtime.time().SetTimeScale(c.timeScale);
    Runner& runner = AddRunner();
    // Begin mid-run, from Update of frame 3, as game code does.
    auto& starter = runner.gameObject().AddComponent<Recorder>(journal, "starter");
    starter.onUpdate = [&](Recorder&) {
        if (runner.Frame() == 3) {
            runner.StartRoutine(runner.Seconds(c.seconds, "wait"));
        }
    };
    Steps(3 + c.frames + 2, c.dt);
    EXPECT_EQ(journal.Count("begin:wait@3"), 1u);
    EXPECT_EQ(journal.Count("end:wait@" + std::to_string(3 + c.frames)), 1u)
        << testing::PrintToString(journal.Lines());
}

INSTANTIATE_TEST_SUITE_P(
    Rates, WaitForSecondsTest,
    ::testing::Values(SecondsCase{"Fps30", 1.0 / 30, 0.01, 1.0f, 1},
                      SecondsCase{"Fps60", 1.0 / 60, 0.01, 1.0f, 1},
                      SecondsCase{"Fps144SpansTwoFrames", 1.0 / 144, 0.01, 1.0f, 2},
                      // Exactly one frame's worth: equal ticks end the wait, no rounding slack.
                      SecondsCase{"Fps100Exact", 0.01, 0.01, 1.0f, 1},
                      SecondsCase{"Fps100FiveFrames", 0.01, 0.05, 1.0f, 5},
                      SecondsCase{"ZeroEndsNextFrame", 1.0 / 60, 0.0, 1.0f, 1},
                      SecondsCase{"NegativeEndsNextFrame", 1.0 / 60, -1.0, 1.0f, 1},
                      SecondsCase{"HalfTimeScaleDoublesFrames", 0.01, 0.05, 0.5f, 10},
                      SecondsCase{"DoubleTimeScaleHalvesFrames", 0.01, 0.05, 2.0f, 3},
                      // Frames longer than 1/3 s count as 1/3 s.
                      SecondsCase{"LongFramesClamped", 1.0, 0.5, 1.0f, 2}),
    CaseName());

// Lengths on and beside half a tick: a wait ends on the tick its rounded length gives, neither
// one early nor one late, the first time and when the routine waits as long again.
struct TickCase {
    const char* name;
    double seconds;
};

class WaitRoundingTest : public RoutineTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(WaitRoundingTest, EndsOnTheTickItsRoundedLengthGives) {
    const double seconds = GetParam().seconds;
    const std::int64_t length = Time::ToTicks(seconds);
    ASSERT_GE(length, 1);
    Runner& runner = AddRunner();
    runner.StartRoutine(runner.Twice(seconds, "wait"));
    journal.Take();
    for (int round = 1; round <= 2; ++round) {
        const std::int64_t start = runtime.time().ticks();
        runtime.Step(Time::ToSeconds(length - 1));
        ASSERT_EQ(runtime.time().ticks(), start + length - 1);
        EXPECT_THAT(journal.Take(), IsEmpty()) << "round " << round << " ended a tick early";
        runtime.Step(Time::ToSeconds(1));
        ASSERT_EQ(runtime.time().ticks(), start + length);
        EXPECT_EQ(journal.Take().size(), 1u) << "round " << round << " did not end on its tick";
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, WaitRoundingTest,
                         ::testing::Values(TickCase{"HalfATick", 0.5e-9},
                                           TickCase{"OneAndAHalfTicks", 1.5e-9},
                                           TickCase{"TwoAndAHalfTicks", 2.5e-9},
                                           TickCase{"JustUnderHalf", 7.4999999e-9},
                                           TickCase{"AMillisecondAndAHalfTick", 0.0010000005},
                                           TickCase{"AFrameAndAHalfTick", 0.0166666665},
                                           TickCase{"LongestFrameAndAHalfTick", 0.3333333335}),
                         CaseName());

struct NextWaitCase {
    const char* name;
    bool timed;
};

class ReleasedConditionTest : public RoutineTest,
                              public ::testing::WithParamInterface<NextWaitCase> {};

TEST_P(ReleasedConditionTest, AnEndedConditionGoesWhenTheNextWaitBegins) {
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> watched = token;
    Runner& runner = AddRunner();
    runner.StartRoutine(runner.ConditionThenWait(std::move(token), GetParam().timed));
    EXPECT_FALSE(watched.expired()) << "the waiting condition holds its captures";
    Steps(1);
    EXPECT_THAT(journal.Take(), ElementsAre("condition ended@1"));
    EXPECT_TRUE(watched.expired()) << "the next wait did not let the condition go";
}

INSTANTIATE_TEST_SUITE_P(NextWaits, ReleasedConditionTest,
                         ::testing::Values(NextWaitCase{"Seconds", true},
                                           NextWaitCase{"Frame", false}),
                         CaseName());

TEST_F(RoutineTest, ZeroTimeScaleHoldsTimedWaitsButNotFrameWaits) {
    runtime.time().SetTimeScale(0.0f);
    Runner& runner = AddRunner();
    runner.StartRoutine(runner.Seconds(0.01, "timed"));
    runner.StartRoutine(runner.Frames(1, "frame"));
    Steps(5);
    EXPECT_THAT(journal.Take(), ElementsAre("begin:timed@0", "begin:frame@0", "tick:frame@1"));
    runtime.time().SetTimeScale(1.0f);
    Steps(1);
    EXPECT_THAT(journal.Take(), ElementsAre("end:timed@6"));
}

TEST_F(RoutineTest, WaitsTooLongToCountNeverEnd) {
    Runner& runner = AddRunner();
    runner.StartRoutine(runner.Seconds(std::numeric_limits<double>::infinity(), "forever"));
    runner.StartRoutine(runner.Seconds(1e300, "aeons"));
    // Not a number is no wait at all.
    runner.StartRoutine(runner.Seconds(std::numeric_limits<double>::quiet_NaN(), "nan"));
    Steps(3, 1.0);
    EXPECT_THAT(journal.Take(),
                ElementsAre("begin:forever@0", "begin:aeons@0", "begin:nan@0", "end:nan@1"));
}

TEST_F(RoutineTest, RoutineRunsSynchronouslyUntilItsFirstWait) {
    Runner& runner = AddRunner();
    runner.StartRoutine(runner.Frames(2, "r"));
    EXPECT_THAT(journal.Take(), ElementsAre("begin:r@0"));
    Steps(3);
    EXPECT_THAT(journal.Take(), ElementsAre("tick:r@1", "tick:r@2"));
}

TEST_F(RoutineTest, WaitUntilIsTestedOncePerFrameFromTheNextFrameOn) {
    Runner& runner = AddRunner();
    Steps(1);
    std::vector<std::uint64_t> tested;
    runner.StartRoutine(runner.Until(
        [&] {
            tested.push_back(runner.Frame());
            return tested.size() == 3;
        },
        "until"));
    Steps(5);
    EXPECT_THAT(tested, ElementsAre(2u, 3u, 4u));
    EXPECT_THAT(journal.Take(), ElementsAre("begin:until@1", "end:until@4"));
}

TEST_F(RoutineTest, WaitUntilAlreadyTrueStillWaitsForTheNextFrame) {
    Runner& runner = AddRunner();
    auto& starter = runner.gameObject().AddComponent<Recorder>(journal, "starter");
    int calls = 0;
    starter.onUpdate = [&](Recorder&) {
        if (runner.Frame() == 1) {
            runner.StartRoutine(runner.Until(
                [&] {
                    ++calls;
                    return true;
                },
                "until"));
        }
    };
    Steps(1);
    EXPECT_EQ(calls, 0) << "tested in the frame it began";
    Steps(2);
    EXPECT_EQ(calls, 1);
    EXPECT_THAT(journal.Take(), ElementsAre("begin:until@1", "end:until@2"));
}

TEST_F(RoutineTest, WaitUntilWithoutAConditionEndsInTheNextFrame) {
    Runner& runner = AddRunner();
    Steps(1);
    runner.StartRoutine(runner.Until(nullptr, "empty"));
    Steps(2);
    EXPECT_THAT(journal.Take(), ElementsAre("begin:empty@1", "end:empty@2"));
}

// ----- order

TEST_F(RoutineTest, ResumeOrderIsTheOrderWaitsBeganNotTheOrderRoutinesStarted) {
    Runner& runner = AddRunner();
    Steps(1);
    // "fast" starts first but begins a new wait every frame; "slow" began its one wait in
    // frame 1, so when both are due in frame 4 "slow" goes first.
    runner.StartRoutine(runner.Frames(3, "fast"));
    runner.StartRoutine(runner.Seconds(0.03, "slow"));
    Steps(4);
    EXPECT_THAT(journal.Take(), ElementsAre("begin:fast@1", "begin:slow@1", "tick:fast@2",
                                            "tick:fast@3", "end:slow@4", "tick:fast@4"));
}

TEST_F(RoutineTest, RoutinesWaitingFromTheSameFrameResumeInTheOrderTheyBegan) {
    Runner& first = AddRunner("first");
    Runner& second = AddRunner("second");
    // Begun against creation order, so creation order cannot be what decides.
    second.StartRoutine(second.Frames(1, "b"));
    first.StartRoutine(first.Frames(1, "a"));
    second.StartRoutine(second.Frames(1, "c"));
    journal.Take();
    Steps(1);
    EXPECT_THAT(journal.Take(), ElementsAre("tick:b@1", "tick:a@1", "tick:c@1"));
}

struct ChildCase {
    const char* name;
    double seconds;
};

class ChildRoutineTest : public RoutineTest, public ::testing::WithParamInterface<ChildCase> {};

TEST_P(ChildRoutineTest, RoutineStartedInTheRoutinePhaseWaitsAtLeastOneFrame) {
    Runner& runner = AddRunner();
    runner.StartRoutine(runner.Parent(GetParam().seconds));
    // Another routine due later in the same phase: the child must not slip in behind it.
    Runner& other = AddRunner("other");
    other.StartRoutine(other.Frames(2, "other"));
    journal.Take();
    Steps(3);
    EXPECT_THAT(journal.Take(), ElementsAre("parent@1", "begin:child@1", "tick:other@1",
                                            "end:child@2", "tick:other@2"));
}

INSTANTIATE_TEST_SUITE_P(Waits, ChildRoutineTest,
                         ::testing::Values(ChildCase{"Zero", 0.0}, ChildCase{"Tiny", 1e-9}),
                         CaseName());

// ----- how routines end

TEST_F(RoutineTest, DeactivationEndsRoutinesAtOnceAndReactivationDoesNotResumeThem) {
    GameObject& parent = runtime.CreateObject("parent");
    Runner& runner = runtime.CreateObject("child", &parent).AddComponent<Runner>(journal);
    auto ended = std::make_shared<bool>(false);
    runner.StartRoutine(runner.Forever("r", ended));
    Steps(2);
    EXPECT_EQ(journal.Count("tick:r@2"), 1u);

    parent.SetActive(false);  // through an ancestor
    EXPECT_TRUE(*ended);
    Steps(2);
    parent.SetActive(true);
    Steps(2);
    EXPECT_THAT(journal.Take(), ElementsAre("begin:r@0", "tick:r@1", "tick:r@2"));
    EXPECT_EQ(runtime.routines().Count(), 0u);
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutinesRunning) {
    Runner& runner = AddRunner();
    runner.StartRoutine(runner.Frames(2, "r"));
    runner.SetEnabled(false);
    Steps(2);
    EXPECT_THAT(journal.Take(), ElementsAre("begin:r@0", "tick:r@1", "tick:r@2"));
}

TEST_F(RoutineTest, DestroyEndsRoutinesAtTheEndOfTheFrame) {
    Runner& runner = AddRunner();
    auto ended = std::make_shared<bool>(false);
    runner.StartRoutine(runner.Forever("r", ended));
    Steps(1);
    runtime.Destroy(runner.gameObject());
    EXPECT_FALSE(*ended);  // marked only
    Steps(1);              // the routine still ticks in this frame, then the object goes
    EXPECT_TRUE(*ended);
    Steps(2);
    EXPECT_THAT(journal.Take(), ElementsAre("begin:r@0", "tick:r@1", "tick:r@2"));
}

struct SelfEndCase {
    const char* name;
    Routine (Runner::*routine)(std::shared_ptr<bool>);
    bool objectGoes;
};

class SelfEndingRoutineTest : public RoutineTest,
                              public ::testing::WithParamInterface<SelfEndCase> {};

TEST_P(SelfEndingRoutineTest, EndsSafelyAndIsNeverResumed) {
    const SelfEndCase& c = GetParam();
    Runner& runner = AddRunner();
    const Ref<GameObject> object(runner.gameObject());
    auto ended = std::make_shared<bool>(false);
    runner.StartRoutine((runner.*c.routine)(ended));
    Steps(4);
    EXPECT_TRUE(*ended);
    EXPECT_THAT(journal.Take(), IsEmpty());
    EXPECT_EQ(object.IsNull(), c.objectGoes);
    if (!c.objectGoes) {
        object->SetActive(true);
        Steps(2);
        EXPECT_THAT(journal.Take(), IsEmpty());
    }
    EXPECT_EQ(runtime.routines().Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SelfEndingRoutineTest,
    ::testing::Values(SelfEndCase{"DeactivatesItsObject", &Runner::DeactivateSelf, false},
                      SelfEndCase{"StopsAllItsRoutines", &Runner::StopSelf, false},
                      SelfEndCase{"DestroysItsObject", &Runner::DestroySelf, true}),
    CaseName());

TEST_F(RoutineTest, StopRoutineEndsOnlyThatRoutine) {
    Runner& runner = AddRunner();
    auto stoppedEnded = std::make_shared<bool>(false);
    auto keptEnded = std::make_shared<bool>(false);
    const RoutineId stopped = runner.StartRoutine(runner.Forever("stopped", stoppedEnded));
    const RoutineId kept = runner.StartRoutine(runner.Forever("kept", keptEnded));
    EXPECT_TRUE(stopped);
    EXPECT_NE(stopped, kept);
    Steps(1);

    runner.StopRoutine(stopped);
    EXPECT_TRUE(*stoppedEnded);
    EXPECT_FALSE(*keptEnded);
    Steps(1);
    EXPECT_EQ(journal.Count("tick:kept@2"), 1u);
    EXPECT_EQ(journal.Count("tick:stopped@2"), 0u);

    // Stopping again, or an id that never was, does nothing.
    runner.StopRoutine(stopped);
    runner.StopRoutine(RoutineId{});
    Steps(1);
    EXPECT_EQ(journal.Count("tick:kept@3"), 1u);

    runner.StopAllRoutines();
    EXPECT_TRUE(*keptEnded);
    EXPECT_EQ(runtime.routines().Count(), 0u);
}

TEST_F(RoutineTest, StopRoutineFromAnotherComponentDuringUpdate) {
    Runner& runner = AddRunner();
    auto ended = std::make_shared<bool>(false);
    const RoutineId id = runner.StartRoutine(runner.Forever("r", ended));
    auto& stopper = AddRecorded(runtime, journal, "stopper");
    stopper.onUpdate = [&](Recorder&) {
        if (runner.Frame() == 2) {
            runner.StopRoutine(id);
        }
    };
    Steps(3);
    EXPECT_TRUE(*ended);
    EXPECT_EQ(journal.Count("tick:r@1"), 1u);
    EXPECT_EQ(journal.Count("tick:r@2"), 0u);
}

TEST_F(RoutineTest, RoutineOnAnInactiveObjectNeverRuns) {
    Runner& runner = AddRunner();
    runner.gameObject().SetActive(false);
    const RoutineId id = runner.StartRoutine(runner.Frames(1, "r"));
    Steps(2);
    EXPECT_FALSE(id);
    EXPECT_THAT(journal.Take(), IsEmpty());
}

TEST_F(RoutineTest, RoutinesEndWithTheRuntime) {
    auto ended = std::make_shared<bool>(false);
    {
        Runtime local;
        Runner& runner = local.CreateObject("r").AddComponent<Runner>(journal);
        runner.StartRoutine(runner.Forever("r", ended));
        local.Step(0.01);
    }
    EXPECT_TRUE(*ended);
}

}  // namespace
}  // namespace trainsim::runtime_test
