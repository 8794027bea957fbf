// The failed screen says why the run ended: one reason for each way a level fails, the first
// cause of a level end the one told, and a restarted run telling its own.
#include <cctype>
#include <string>

#include "screens/LevelFailMenuUIHandler.h"
#include "tests/gameplay/LevelTestKit.h"

namespace trainsim::game_test {
namespace {

class FailReasonTest : public LevelTest {
protected:
    std::string Reason() {
        return runtime()
            .Find("GameplayCanvas/LevelFailMenu/Panel/Fail Reason")
            ->GetComponent<Text>()
            ->text;
    }
    bool Failed() { return gameplay().LevelFailMenu->activeInHierarchy(); }
};

struct Cause {
    const char* what;
    TestLevel level;
    float placeAt;   ///< metres; the train is then driven at `throttle` km/h
    float throttle;  ///< 0: left standing
    const char* says;
};

class EachCause : public FailReasonTest, public ::testing::WithParamInterface<Cause> {};

TEST_P(EachCause, IsToldOnTheFailedScreen) {
    const Cause& cause = GetParam();
    Launch(cause.level);
    PressOk();
    train().PlaceAt(cause.placeAt);
    Drive(cause.throttle, cause.throttle > 0.0f ? 0.0f : 1.0f);
    ASSERT_TRUE(RunUntil([this] { return Failed(); }, 30.0));
    EXPECT_EQ(Reason(), cause.says);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, EachCause,
    ::testing::Values(
        Cause{"speeding", {.limit = 5.0f}, 50.0f, 80.0f, "Over the speed limit"},
        Cause{"the countdown", {.time = 2.0f}, 50.0f, 0.0f, "Out of time"},
        Cause{"the guard past an unserved station", {}, 215.0f, 20.0f, "Ran past the station"},
        Cause{"the end of the line", {.withStation = false}, 760.0f, 20.0f, "End of the line"},
        Cause{"a fail volume with no reason of its own",
              {.guardReason = ""},
              215.0f,
              20.0f,
              "Off the route"}),
    [](const ::testing::TestParamInfo<Cause>& param) {
        std::string name;
        for (const char* c = param.param.what; *c != '\0'; ++c) {
            if (std::isalnum(static_cast<unsigned char>(*c))) {
                name += *c;
            }
        }
        return name;
    });

TEST_F(FailReasonTest, TheFirstCauseIsToldAndALaterOneChangesNothing) {
    // Over 5 km/h at once, so the speed failure is due 3 s later; the guard comes first.
    Launch({.limit = 5.0f});
    PressOk();
    train().PlaceAt(215.0f);
    Drive(20.0f, 0.0f);
    ASSERT_TRUE(RunUntil([this] { return Failed(); }, 3.0));
    EXPECT_EQ(Reason(), "Ran past the station");
    Frames(300);
    EXPECT_EQ(Reason(), "Ran past the station");
    EXPECT_EQ(StateChangesTo("LevelFailed"), 1);
}

TEST_F(FailReasonTest, ARestartedRunTellsItsOwnCause) {
    Launch({.time = 10.0f});
    PressOk();
    train().PlaceAt(215.0f);
    Drive(20.0f, 0.0f);
    ASSERT_TRUE(RunUntil([this] { return Failed(); }, 5.0));
    ASSERT_EQ(Reason(), "Ran past the station");
    gameplay().LevelFailMenu->GetComponent<LevelFailMenuUIHandler>()->RestartBtn->Press();
    ASSERT_TRUE(RunUntil([this] { return !Failed() && static_cast<bool>(Popup()); }, 10.0));
    PressOk();
    ASSERT_TRUE(RunUntil([this] { return Failed(); }, 15.0));
    EXPECT_EQ(Reason(), "Out of time");
}

}  // namespace
}  // namespace trainsim::game_test
