// What each condition holds on, and what it says it saw, on the booted test game.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "apps/automation/ObjectQuery.h"
#include "tests/apps/AutomationTestKit.h"

namespace trainsim::automation_test {
namespace {

using ::testing::HasSubstr;

// A condition as JSON text, the verdict it must give and a fragment of its explanation.
struct Case {
    const char* condition;
    bool holds;
    const char* seen;  ///< a part of the message
};

class ConditionsTest : public AutomationTest {
protected:
    // A fatal failure while booting keeps the test body from running, so the tests can rely on the
    // platform and runner being there.
    void SetUp() override { Start(); }

    // Checks the verdict and the message separately and without stopping, so one run shows every
    // row that is off. Conditions are evaluated directly, with no step played in between.
    void ExpectCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            const automation::Outcome verdict = Evaluate(Json::parse(c.condition));
            EXPECT_EQ(verdict.ok, c.holds) << c.condition << ": " << verdict.message;
            EXPECT_THAT(verdict.message, HasSubstr(c.seen)) << c.condition;
        }
    }
};

// No step has been played yet, so these rows see the boot scene as loaded, with the Title still
// hidden and the level at the 7 set by the fixture.
TEST_F(ConditionsTest, HoldOnTheGameAsItIs) {
    // Numbers in "value" compare by amount, so 3 and 3.0 both match the count, but the string "3"
    // does not. An enum matches by name or by index, counting Neutral as 0: Forward is 1 and
    // Reverse is 2. List indices also start at 0, so items[1] is Quit and items[2] lies past the
    // end, which is not the same as null. "inactive" holds for an object that does not exist,
    // while "text" fails on one. The level is a float, and 0.4f widened to double is not exactly
    // 0.4, so the comparison must allow for that.
    const std::vector<Case> cases = {
        {R"({"exists": "Game/Menu/Title"})", true, "\"Game/Menu/Title\" is inactive"},
        {R"({"exists": "Nope"})", false, "no object named \"Nope\""},
        {R"({"active": "Game/Menu/Play"})", true, "is active"},
        {R"({"active": "Game/Menu/Title"})", false, "\"Game/Menu/Title\" is inactive"},
        {R"({"active": "Spare/Twin"})", false,
         "is inactive"},  // active itself, under an inactive root
        {R"({"inactive": "Game/Menu/Title"})", true, "is inactive"},
        {R"({"inactive": "Nope"})", true, "no object named"},
        {R"({"inactive": "Game"})", false, "\"Game\" is active"},
        {R"({"text": "Game/Menu/Play", "equals": "Play"})", true,
         "the text of Game/Menu/Play is \"Play\""},
        {R"({"text": "Game/Menu/Play", "equals": "play"})", false, "is \"Play\""},
        {R"({"text": "Game/Menu/Quit", "contains": "Quit"})", true, "\"Quit game\""},
        {R"({"text": "Game/Menu/Title", "matches": "Level [0-9]+"})", true, "\"Level 3\""},
        {R"({"text": "Game/Menu/Title", "matches": "Level"})", false,
         "\"Level 3\""},  // a full match
        {R"({"text": "Panel.items[1]", "equals": "Quit game"})", true, ""},
        {R"({"text": "Game/Menu", "equals": ""})", false, "Game/Menu has no text label"},
        {R"({"text": "Nope", "equals": ""})", false, "no object named"},
        {R"({"value": "Panel.count", "equals": 3})", true, "Panel.count is 3"},
        {R"({"value": "Panel.count", "equals": 3.0})", true, ""},
        {R"({"value": "Panel.count", "equals": 4})", false, "Panel.count is 3"},
        {R"({"value": "Panel.count", "equals": "3"})", false, ""},
        {R"({"value": "Panel.level", "equals": 0.4})", true, ""},  // 0.4f read back
        {R"({"value": "Panel.gear", "equals": "Forward"})", true, "\"Forward\""},
        {R"({"value": "Panel.gear", "equals": 1})", true, ""},
        {R"({"value": "Panel.gear", "equals": 2})", false, "Panel.gear is \"Forward\""},
        {R"({"value": "Panel.target", "equals": "Game/Menu/Play"})", true, ""},
        {R"({"value": "Panel.items[1]", "equals": "Game/Menu/Quit"})", true, ""},
        {R"({"value": "Panel.items[2]", "equals": null})", false, "past the end"},
        {R"({"value": "Panel.unset", "equals": null})", true, ""},
        {R"({"value": "GameConstants.CurrentLevel", "equals": 7})", true, "is 7"},
        {R"({"value": "GameConstants.Gear", "equals": "Reverse"})", true, ""},
        {R"({"value": "GameConstants.Gear", "equals": 2})", true, ""},
        {R"({"value": "GameConstants.Gear", "equals": 1})", false, ""},
        {R"({"value": "BoxCollider.size", "equals": [1, 1, 1]})", false, "no live BoxCollider"},
        {R"({"all": [{"exists": "Game"}, {"active": "Game/Menu/Play"}]})", true, "; "},
        {R"({"all": [{"exists": "Game"}, {"exists": "Nope"}]})", false, "no object named \"Nope\""},
        {R"({"any": [{"exists": "Nope"}, {"exists": "Game"}]})", true, "\"Game\" is active"},
        {R"({"any": [{"exists": "Nope"}, {"exists": "Nothing"}]})", false,
         "none held: no object named \"Nope\"; no object named \"Nothing\""},
        {R"({"not": {"exists": "Nope"}})", true, "no object named"},
        {R"({"not": {"exists": "Game"}})", false, "\"Game\" is active"},
        {R"({"not": {"not": {"exists": "Game"}}})", true, ""},
    };
    ExpectCases(cases);
}

// Settings are stricter than field values: 10 and 10.0 are different types here, so an int setting
// does not equal a float even when the amounts agree. Null stands for a missing setting, which
// keeps "absent" apart from a stored 0.
TEST_F(ConditionsTest, PrefsCompareWithTheirTypeAndNullMeansAbsent) {
    // The settings are written by a step on the same runner, so they are in place when the
    // conditions below are evaluated.
    ASSERT_TRUE(
        Play(Json::parse(
                 R"([{"prefs": {"Unlocked": 10, "Sound": 1.0, "Volume": 0.4, "Name": "Ann"}}])"))
            .ok);
    const std::vector<Case> cases = {
        {R"({"prefs": "Unlocked", "equals": 10})", true, "the setting \"Unlocked\" is 10 (an int)"},
        {R"({"prefs": "Unlocked", "equals": 10.0})", false, "(an int)"},
        {R"({"prefs": "Unlocked", "equals": 11})", false, "is 10"},
        {R"({"prefs": "Sound", "equals": 1.0})", true, "(a float)"},
        {R"({"prefs": "Sound", "equals": 1})", false, "(a float)"},
        {R"({"prefs": "Volume", "equals": 0.4})", true, ""},  // stored as 0.4f
        {R"({"prefs": "Name", "equals": "Ann"})", true, "(a string)"},
        {R"({"prefs": "Missing", "equals": null})", true, "\"Missing\" is absent"},
        {R"({"prefs": "Missing", "equals": 0})", false, "is absent"},
        {R"({"prefs": "Unlocked", "equals": null})", false, "is 10"},
    };
    ExpectCases(cases);
}

// "traced" looks at the events since the previous step began: the step before it and its own.
TEST_F(ConditionsTest, TracedSeesTheEventsSinceTheLastStep) {
    // The announcer speaks at 0.45 s, which falls within the one-second wait of step 1. Step 2
    // still sees that event, because its window opens where step 1 began. For step 3 the window
    // opens at step 2, after the message, and the announcer speaks only once, so waiting another
    // 0.5 s ends in a timeout. In the pattern, "contains" looks for a part and "text" wants the
    // whole: "read" does not match "ready".
    const auto result = Play(Json::parse(R"([
        {"expect": {"not": {"traced": {"type": "log", "contains": "ready"}}}},
        {"wait": 1},
        {"expect": {"all": [{"traced": {"type": "log", "contains": "ready"}},
                            {"traced": {"type": "log", "level": "info", "text": "ready"}},
                            {"not": {"traced": {"type": "log", "level": "error"}}},
                            {"not": {"traced": {"type": "log", "text": "read"}}}]}},
        {"until": {"traced": {"type": "log", "contains": "ready"}}, "timeout": 0.5}
    ])"));
    ASSERT_FALSE(result.ok);
    // Steps count from 0, so this is the last one, the "until".
    EXPECT_EQ(result.failedStep, 3u) << result.message;
    EXPECT_THAT(result.message, HasSubstr("was not traced since the last step"));
}

// "unchanged" compares a label with the text the last note step kept of it.
TEST_F(ConditionsTest, UnchangedComparesWithTheNotedText) {
    // The noted text stays with the runner after Play returns, which is how the later evaluations
    // can compare against it.
    ASSERT_TRUE(Play(Json::parse(R"([{"note": "Game/Menu/Title"}])")).ok);
    const char* unchanged = R"({"text": "Game/Menu/Title", "unchanged": true})";
    // Play was not noted, so the condition fails with a reason of its own instead of counting as
    // unchanged.
    ExpectCases({{unchanged, true, "\"Level 3\""},
                 {R"({"text": "Game/Menu/Play", "unchanged": true})", false,
                  "no note step kept the text of Game/Menu/Play"}});

    const automation::Found title =
        automation::FindNamedObject("Game/Menu/Title", platform->runtime(), platform->types());
    ASSERT_NE(title.object, nullptr);
    // Changes the label behind the runner's back, so the live text and the noted one now differ.
    title.object->GetComponent<Label>()->text = "Level 4";
    ExpectCases({{unchanged, false, "\"Level 4\""}});

    // A second note replaces the first: the text that just counted as changed becomes the new
    // reference.
    ASSERT_TRUE(Play(Json::parse(R"([{"note": "Game/Menu/Title"}])")).ok);
    ExpectCases({{unchanged, true, "\"Level 4\""}});
}

}  // namespace
}  // namespace trainsim::automation_test
