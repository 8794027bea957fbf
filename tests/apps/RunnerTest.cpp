// Playing steps: game time advances by fixed frames exactly as asked, conditions are checked
// before and after frames, acting steps get their frame, and every loop is bounded.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/prefs/PrefsStore.h"
#include "tests/apps/AutomationTestKit.h"

namespace trainsim::automation_test {
namespace {

using ::testing::HasSubstr;

// Boots a small game with a chosen frame length, plays lists of JSON steps through the runner and
// compares what they cost and what they left behind. Start has to come first, since Play, Ticks
// and the lookups through the platform work on the game it boots. Cost puts Play between two
// readings of the frame counter and the game clock, so the timing tests see only the steps' own
// share. The other tests look at the run's result, its trace, the input state or the stored
// settings.
automation::RunnerOptions WithDt(double dt) {
    automation::RunnerOptions options;
    options.dt = dt;
    return options;
}

class RunnerTest : public AutomationTest {
protected:
    // Frames and game-time ticks a run of `steps` takes.
    std::pair<std::uint64_t, std::int64_t> Cost(const Json& steps) {
        // Booting has already moved both counters, so only the difference between two readings
        // belongs to the steps.
        const std::uint64_t frames = runner->framesRun();
        const std::int64_t ticks = Ticks();
        const automation::RunResult result = Play(steps);
        // A non-fatal check, because gtest's fatal ones need a function that returns void; after a
        // failed step the cost up to there still comes back.
        EXPECT_TRUE(result.ok) << result.message;
        return {runner->framesRun() - frames, Ticks() - ticks};
    }
};

TEST_F(RunnerTest, WaitAndFramesAdvanceGameTimeExactly) {
    struct Case {
        double dt;
        const char* step;
        std::uint64_t frames;
        std::int64_t ticks;
    };
    // Ticks are billionths of a second. In the last row a sixtieth of a second is no whole number
    // of them: 60 frames rounded to 16'666'667 each would end at 1'000'000'020, so the exact
    // 1'000'000'000 holds only if rounding does not add up from frame to frame.
    const Case cases[] = {
        {0.1, R"({"wait": 0.5})", 5, 500'000'000},
        {0.1, R"({"wait": 0.25})", 3, 300'000'000},  // at least that long, in whole frames
        {0.1, R"({"wait": 0})", 0, 0},
        {0.1, R"({"frames": 4})", 4, 400'000'000},
        {0.1, R"({"frames": 0})", 0, 0},
        {1.0 / 60.0, R"({"wait": 1})", 60, 1'000'000'000},
    };
    for (const Case& c : cases) {
        // The frame length is fixed when the game starts, so each row needs a start of its own.
        Start(WithDt(c.dt));
        const auto [frames, ticks] = Cost(Json::array({Json::parse(c.step)}));
        EXPECT_EQ(frames, c.frames) << c.step;
        EXPECT_EQ(ticks, c.ticks) << c.step;
    }
}

TEST_F(RunnerTest, AWaitEndsWhileTheGameIsPaused) {
    Start(WithDt(0.1));
    // At scale 0 frames still run while the game clock stands still. A wait measured on that clock
    // would never be over; counted in frame lengths, 0.5 s at 0.1 s ends after 5 frames and 0
    // ticks.
    platform->runtime().time().SetTimeScale(0.0f);
    const auto [frames, ticks] = Cost(Json::parse(R"([{"wait": 0.5}])"));
    EXPECT_EQ(frames, 5u);
    EXPECT_EQ(ticks, 0);
}

TEST_F(RunnerTest, UntilIsCheckedBeforeTheFirstFrameAndAfterEach) {
    Start(WithDt(0.1));
    // The object is there once the game has booted, so the check ahead of the first frame already
    // passes and no frame is spent.
    EXPECT_EQ(Cost(Json::parse(R"([{"until": {"exists": "Game"}}])")).first, 0u);
    // Boot ran the frame to 0.1 s; the title shows in the frame that reaches 0.45 s.
    const auto [frames, ticks] =
        Cost(Json::parse(R"([{"until": {"active": "Game/Menu/Title"}, "timeout": 2}])"));
    // From 0.1 s the frames end at 0.2, 0.3, 0.4 and 0.5 s; the last is the first to reach 0.45 s,
    // and the check after it ends the step.
    EXPECT_EQ(frames, 4u);
    EXPECT_EQ(Ticks(), 500'000'000);
}

TEST_F(RunnerTest, UntilFailsAfterItsTimeoutAndSaysWhy) {
    Start(WithDt(0.1));
    const std::int64_t start = Ticks();
    // The title needs the clock to reach 0.45 s. Three frames from 0.1 s end at 0.4 s, so the
    // timeout runs out first.
    const auto result =
        Play(Json::parse(R"([{"until": {"active": "Game/Menu/Title"}, "timeout": 0.25}])"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failedStep, 0u);
    // The step is quoted as JSON with its keys sorted, which is why timeout stands before until
    // here although the scenario has them the other way round.
    EXPECT_EQ(
        result.message,
        R"(step 0 {"timeout":0.25,"until":{"active":"Game/Menu/Title"}}: not met within 0.25 s of game )"
        R"(time: "Game/Menu/Title" is inactive)");
    // A timeout is also rounded up to whole frames: 0.25 s at 0.1 s gives up after the third.
    EXPECT_EQ(Ticks() - start, 300'000'000);
}

TEST_F(RunnerTest, AFailedStepStopsTheRunAndTheTraceShowsWhere) {
    Start();
    const std::uint64_t frames = runner->framesRun();
    const auto result = Play(Json::parse(R"([{"expect": {"exists": "Nope"}}, {"frames": 5}])"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message,
              R"(step 0 {"expect":{"exists":"Nope"}}: not met: no object named "Nope")");
    // A failed expect costs no frame itself, and the 5 frames of the step behind it are not run.
    EXPECT_EQ(runner->framesRun(), frames);
    const auto steps = TraceOfType("step");
    // One entry for two steps: the failing step is traced, the one after it is never reached.
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0]["index"], 0);
    EXPECT_EQ(steps[0]["step"], Json::parse(R"({"expect": {"exists": "Nope"}})"));
    EXPECT_TRUE(steps[0].contains("frame") && steps[0].contains("time"));
}

TEST_F(RunnerTest, TheBackKeyGoesDownInTheFrameTheStepRuns) {
    Start();
    const auto [frames, ticks] = Cost(Json::parse(R"([
        {"key": "back"},
        {"expect": {"value": "BackCounter.presses", "equals": 1}},
        {"key": "back"}, {"key": "back"},
        {"expect": {"value": "BackCounter.presses", "equals": 3}}])"));
    // One frame for each of the three presses and none for the expects, so each expect sees the
    // press counted in the key step's own frame.
    EXPECT_EQ(frames, 3u);
}

TEST_F(RunnerTest, EveryInputActionIsAKeyThatGoesDownInTheFrameTheStepRuns) {
    Start();
    for (const std::string_view name : action::kAll) {
        // The nested braces build a list holding one object, as in [{"key": "back"}].
        const auto [frames, ticks] = Cost(Json::array({{{"key", name}}}));
        EXPECT_EQ(frames, 1u) << name;
        const Input& input = platform->runtime().input();
        EXPECT_TRUE(input.GetActionDown(name)) << name;
        EXPECT_FALSE(input.GetAction(name)) << name << ": a tap is let go in the same frame";
    }
}

TEST_F(RunnerTest, AKeyHeldForSecondsIsDownThatLongAndLetGoInTheFrameAfter) {
    Start();
    const auto [frames, ticks] = Cost(Json::parse(R"([
        {"key": "brake", "seconds": 0.5},
        {"expect": {"value": "BackCounter.brakeFrames", "equals": 30}}])"));
    // 0.5 s at 60 frames a second is 30 frames held, and one more lets the key go. The expect runs
    // after that frame and still reads 30, so the release does not count as braking.
    EXPECT_EQ(frames, 31u);
    EXPECT_TRUE(platform->runtime().input().GetActionUp(action::kBrake));
    EXPECT_FALSE(platform->runtime().input().GetAction(action::kBrake));
}

TEST_F(RunnerTest, OnlineChangesReachabilityAtOnce) {
    Start();
    const auto [frames, ticks] = Cost(Json::parse(R"([{"online": false}])"));
    EXPECT_FALSE(platform->runtime().application().internetReachable);
    EXPECT_EQ(frames, 0u);
}

TEST_F(RunnerTest, PrefsAreWrittenWithTheirTypesAndSaved) {
    Start();
    const auto [frames, ticks] = Cost(
        Json::parse(R"([{"prefs": {"UnlockedLevel": 10, "SoundLevel": 1.0, "Name": "Ann"}}])"));
    EXPECT_EQ(frames, 0u);
    PrefsStore& store = *platform->prefs();
    // The fallback differs from the expected value, so a setting that was not written cannot pass.
    EXPECT_EQ(store.GetInt("UnlockedLevel", -1), 10);
    EXPECT_EQ(store.GetFloat("SoundLevel", -1.0f), 1.0f);
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(store.Find("SoundLevel"), nullptr);
    EXPECT_TRUE(std::holds_alternative<float>(*store.Find("SoundLevel")));  // 1.0 is no int
    EXPECT_EQ(store.GetString("Name"), "Ann");
    // A store with nothing pending and a file on disk together show that the step saved, not just
    // set, the values.
    EXPECT_FALSE(store.Dirty());
    EXPECT_TRUE(std::filesystem::exists(store.FilePath()));
}

TEST_F(RunnerTest, PrintWritesTheLabelOrTheValueToTheTrace) {
    Start();
    ASSERT_TRUE(Play(Json::parse(R"([
        {"print": "Game/Menu/Quit"}, {"print": "Panel.items[1]"}, {"print": "Panel.count"},
        {"print": "Panel.items"}, {"print": "GameConstants.CurrentLevel"}, {"print": "Game"},
        {"print": "Nope"}])"))
                    .ok);
    const auto prints = TraceOfType("print");
    ASSERT_EQ(prints.size(), 7u);
    // Pairs of the printed value and the reason it is missing. A print that finds nothing traces
    // null with a reason and does not fail the run, so the run above is still ok with its last two
    // prints empty-handed.
    const std::vector<std::pair<Json, std::string>> expected = {
        {"Quit game", ""},
        {"Quit game", ""},
        {3, ""},
        {Json::parse(R"(["Game/Menu/Play", "Game/Menu/Quit"])"), ""},
        {7, ""},
        {nullptr, "Game has no text label"},
        {nullptr, "no object named \"Nope\""},
    };
    for (std::size_t i = 0; i < prints.size(); ++i) {
        EXPECT_EQ(prints[i]["value"], expected[i].first) << prints[i];
        // Prints that found a value have no reason in the trace; the default makes that an empty
        // string.
        EXPECT_EQ(prints[i].value("missing", ""), expected[i].second) << prints[i];
    }
    EXPECT_EQ(prints[0]["what"], "Game/Menu/Quit");
}

TEST_F(RunnerTest, EveryLoopIsBoundedByTheFrameBudget) {
    automation::RunnerOptions options;
    options.maxFrames = 10;
    // Each step alone would need more than 10 frames, through a plain count, a time or a condition
    // that never holds.
    for (const char* steps : {R"([{"frames": 20}])", R"([{"wait": 100}])",
                              R"([{"until": {"exists": "Nope"}, "timeout": 1000}])"}) {
        Start(options);
        const auto result = Play(Json::parse(steps));
        EXPECT_FALSE(result.ok) << steps;
        EXPECT_THAT(result.message, HasSubstr("the scenario has run all of its 10 frames"))
            << steps;
        // The total of the run rather than a difference, so the budget is used up exactly and not
        // overrun.
        EXPECT_EQ(runner->framesRun(), 10u);
    }
}

TEST_F(RunnerTest, NoFrameRunsAfterTheGameHasQuit) {
    Start();
    platform->runtime().Quit();
    const auto result = Play(Json::parse(R"([{"expect": {"exists": "Game"}}, {"frames": 1}])"));
    // The expect at index 0 needs no frame and still passes after quitting; the step that asks for
    // a frame is the one that fails.
    EXPECT_EQ(result.failedStep, 1u);
    EXPECT_THAT(result.message, HasSubstr("the game has quit"));
}

// Later modules plug their steps in the same way the built-in ones are.
TEST_F(RunnerTest, AddedStepsAreCheckedAndRunLikeBuiltInOnes) {
    automation::StepHandler honk;
    // This is what gives the step a frame of its own, as the frame count further down shows.
    honk.acts = true;
    honk.validate = [](const Json& step, const std::string& where, automation::Checker& check) {
        check.String(step["honk"], automation::ChildPath(where, "honk"), "honk");
    };
    honk.execute = [](const Json& step, automation::Runner& run) {
        run.runtime().log().Info("honk " + step["honk"].get<std::string>());
        return automation::Outcome::Pass();
    };
    registry.AddStep("honk", honk);
    automation::StepHandler click;
    click.validate = [](const Json& step, const std::string& where, automation::Checker& check) {
        check.ObjectName(step["click"], automation::ChildPath(where, "click"));
    };
    click.execute = [](const Json&, automation::Runner&) { return automation::Outcome::Pass(); };
    registry.AddStep("click", click);  // replaces the reserved entry
    automation::StepHandler explode;
    explode.execute = [](const Json&, automation::Runner&) -> automation::Outcome {
        throw std::runtime_error("boom");
    };
    registry.AddStep("explode", explode);
    Start();

    const auto problems = Check(
        Json::parse(R"({"steps": [{"honk": 3}, {"click": "Game/Menu/Play"}, {"click": 4}]})"));
    // The click with a proper object name passes, so the replacement's check is in force and not
    // the reserved entry's refusal.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].where, "/steps/0/honk");
    EXPECT_EQ(problems[0].reason, "honk is a string, got an integer");
    EXPECT_EQ(problems[1].where, "/steps/2/click");
    EXPECT_THAT(problems[1].reason, HasSubstr("expected an object"));

    const std::uint64_t frames = runner->framesRun();
    EXPECT_TRUE(
        Play(Json::parse(R"([{"honk": "loud"}, {"expect": {"traced": {"text": "honk loud"}}}])"))
            .ok);
    // One frame for honk and none for the expect, which finds the logged line in the trace.
    EXPECT_EQ(runner->framesRun(), frames + 1);
    const auto thrown = Play(Json::parse(R"([{"explode": 1}])"));
    // An exception from a handler ends as a failed step with its text, not as a crash of the
    // runner.
    EXPECT_EQ(thrown.message, R"(step 0 {"explode":1}: threw: boom)");
}

}  // namespace
}  // namespace trainsim::automation_test
