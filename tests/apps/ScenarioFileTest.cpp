// Scenario files are checked whole before anything runs: every problem comes back with the JSON
// path where it is and a reason, and the steps that are part of the format but not of this
// build say so.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "apps/automation/Builtins.h"
#include "apps/automation/ScenarioFile.h"
#include "tests/apps/AutomationTestKit.h"

namespace trainsim::automation_test {
namespace {

using automation::Problem;
using ::testing::HasSubstr;

// Feeds scenarios to the checker and compares the problems it reports, by place and reason,
// without running a step. The fixture fills a type registry and a step registry, and its Check
// hands both to CheckScenario along with an empty problem list. The tests on it cover single
// mistakes, steps that are known but unavailable, several mistakes at once, deep nesting and a
// scenario that must pass. The plain tests at the end go one stage earlier: they put files, a FIFO
// and a folder on disk and expect ReadScenarioFile to turn each down with one problem.
class ScenarioCheck : public ::testing::Test {
protected:
    ScenarioCheck() {
        RegisterPlatformTypes(types);
        // Paths such as Panel.count are looked up in these types while checking, so a wrong field
        // (Panel.nope) and an unknown type (Nothing.here) can be told apart before any game
        // exists.
        RegisterTestTypes(types);
        automation::RegisterBuiltins(registry);
    }

    // Problems are the result because most tests want nothing else; a test that also needs the
    // parsed settings and steps passes `out`. It is filled whether or not there were problems, so
    // look at the list before relying on it.
    std::vector<Problem> Check(const Json& scenario, automation::Scenario* out = nullptr) const {
        std::vector<Problem> problems;
        automation::Scenario parsed =
            automation::CheckScenario(scenario, registry, types, problems);
        if (out != nullptr) {
            *out = std::move(parsed);
        }
        return problems;
    }

    TypeRegistry types;
    automation::Registry registry;
};

// `where` is a JSON Pointer into the scenario and must match exactly, with an empty one meaning
// the whole document; `reason` need only occur somewhere in the message.
struct BadScenario {
    const char* json;
    const char* where;
    const char* reason;
};

TEST_F(ScenarioCheck, NamesWhereAndWhyForEachMistake) {
    // Each row holds a single mistake, since the loop accepts exactly one problem; a new row with
    // two would fail. Slashes inside a key are escaped as JSON Pointer asks, so the step "a/b" is
    // found at a~1b. Limits are crossed from outside: 3000000000 is above the largest 32-bit
    // integer, 2147483647, and 1e300 is a valid double but too large for a float.
    const BadScenario cases[] = {
        {R"([])", "", "a scenario is an object"},
        {R"({})", "", "needs \"steps\""},
        {R"({"steps": 3})", "/steps", "steps is a list"},
        {R"({"steps": [], "speed": 2})", "/speed", "unknown key \"speed\""},
        {R"({"steps": [], "dt": 0})", "/dt", "more than 0 and at most 1/3 s"},
        {R"({"steps": [], "dt": 0.5})", "/dt", "more than 0 and at most 1/3 s"},
        {R"({"steps": [], "seed": -1})", "/seed", "whole number"},
        {R"({"steps": [], "online": "yes"})", "/online", "true or false"},
        {R"({"steps": [5]})", "/steps/0", "a step is an object"},
        {R"({"steps": [{}]})", "/steps/0", "a step is an object with one of"},
        {R"({"steps": [{"jump": 1}]})", "/steps/0/jump", "unknown step \"jump\""},
        {R"({"steps": [{"a/b": 1}]})", "/steps/0/a~1b", "unknown step"},
        {R"({"steps": [{"wait": 1, "frames": 2}]})", "/steps/0", "does one thing"},
        {R"({"steps": [{"wait": 1, "timeout": 2}]})", "/steps/0/timeout",
         "unknown key \"timeout\""},
        {R"({"steps": [{"wait": -1}]})", "/steps/0/wait", "must not be negative"},
        {R"({"steps": [{"wait": "2"}]})", "/steps/0/wait", "a number of seconds, got a string"},
        {R"({"steps": [{"wait": 1e300}]})", "/steps/0/wait", "at most 1000000 seconds"},
        {R"({"steps": [{"frames": 1.5}]})", "/steps/0/frames", "whole number"},
        {R"({"steps": [{"frames": -1}]})", "/steps/0/frames", "whole number"},
        {R"({"steps": [{"timeout": 3}]})", "/steps/0/timeout", "unknown step"},
        {R"({"steps": [{"until": null}]})", "/steps/0/until", "a condition is an object"},
        {R"({"steps": [{"until": {"bogus": 1}}]})", "/steps/0/until/bogus",
         "unknown condition \"bogus\""},
        {R"({"steps": [{"until": {"exists": "A"}, "timeout": 0}]})", "/steps/0/timeout",
         "more than 0"},
        {R"({"steps": [{"until": {"exists": "A"}, "timeout": "x"}]})", "/steps/0/timeout",
         "number of seconds"},
        {R"({"steps": [{"key": "space"}]})", "/steps/0/key", "unknown key \"space\""},
        {R"({"steps": [{"key": "brake", "seconds": -1}]})", "/steps/0/seconds", "more than 0"},
        {R"({"steps": [{"key": "brake", "hold": 1}]})", "/steps/0/hold", "unknown"},
        {R"({"steps": [{"online": 0}]})", "/steps/0/online", "true or false"},
        {R"({"steps": [{"prefs": [1]}]})", "/steps/0/prefs", "an object of settings"},
        {R"({"steps": [{"prefs": {"A": true}}]})", "/steps/0/prefs/A", "a setting is an integer"},
        {R"({"steps": [{"prefs": {"A": 3000000000}}]})", "/steps/0/prefs/A",
         "does not fit in 32 bits"},
        {R"({"steps": [{"prefs": {"A": 1e300}}]})", "/steps/0/prefs/A", "does not fit in a float"},
        {R"({"steps": [{"print": 5}]})", "/steps/0/print", "print takes an object"},
        {R"({"steps": [{"print": "Panel.items[x]"}]})", "/steps/0/print",
         "whole number in brackets"},
        {R"({"steps": [{"expect": {"exists": 3}}]})", "/steps/0/expect/exists",
         "expected an object"},
        {R"({"steps": [{"expect": {"exists": "Game//Play"}}]})", "/steps/0/expect/exists",
         "empty name"},
        {R"({"steps": [{"expect": {"active": "Panel.items"}}]})", "/steps/0/expect/active",
         "name one"},
        {R"({"steps": [{"expect": {"text": "Game"}}]})", "/steps/0/expect",
         "one of equals, contains, matches or unchanged"},
        {R"({"steps": [{"expect": {"text": "Game", "equals": "a", "contains": "b"}}]})",
         "/steps/0/expect", "one of equals, contains, matches or unchanged"},
        {R"({"steps": [{"expect": {"text": "Game", "equals": "a", "unchanged": true}}]})",
         "/steps/0/expect", "one of equals, contains, matches or unchanged"},
        {R"({"steps": [{"expect": {"text": "Game", "unchanged": false}}]})",
         "/steps/0/expect/unchanged", "unchanged takes true"},
        {R"({"steps": [{"note": 3}]})", "/steps/0/note", ""},
        {R"({"steps": [{"expect": {"text": "Game", "matches": "("}}]})", "/steps/0/expect/matches",
         "not a regular expression"},
        {R"({"steps": [{"expect": {"text": "Game", "equals": 3}}]})", "/steps/0/expect/equals",
         "is a string"},
        {R"({"steps": [{"expect": {"value": "Panel.nope", "equals": 1}}]})",
         "/steps/0/expect/value", "Panel has no field \"nope\""},
        {R"({"steps": [{"expect": {"value": "Nothing.here", "equals": 1}}]})",
         "/steps/0/expect/value", "no component type or static field"},
        {R"({"steps": [{"expect": {"value": "Panel.count"}}]})", "/steps/0/expect",
         "needs \"equals\""},
        {R"({"steps": [{"expect": {"prefs": "A", "equals": [1]}}]})", "/steps/0/expect/equals",
         "a setting is an integer"},
        {R"({"steps": [{"expect": {"prefs": 4, "equals": 1}}]})", "/steps/0/expect/prefs",
         "is a string"},
        {R"({"steps": [{"expect": {"traced": {}}}]})", "/steps/0/expect/traced",
         "traced is an object"},
        {R"({"steps": [{"expect": {"traced": {"contains": 3}}}]})",
         "/steps/0/expect/traced/contains", "is a string"},
        {R"({"steps": [{"expect": {"all": []}}]})", "/steps/0/expect/all",
         "one or more conditions"},
        {R"({"steps": [{"expect": {"any": {"exists": "A"}}}]})", "/steps/0/expect/any", "a list"},
        {R"({"steps": [{"expect": {"not": {"exists": "A"}, "exists": "B"}}]})", "/steps/0/expect",
         "does one thing"},
        {R"({"steps": [{"wait": 1}, {"until": {"all": [{"exists": "A"}, {"text": 1, "equals": ""}]}}]})",
         "/steps/1/until/all/1/text", "expected an object"},
    };
    for (const BadScenario& c : cases) {
        const std::vector<Problem> problems = Check(Json::parse(c.json));
        // One mistake must not set off follow-up reports. The check is fatal because the lines
        // below read the first problem, which an empty list does not have.
        ASSERT_EQ(problems.size(), 1u) << c.json;
        EXPECT_EQ(problems[0].where, c.where) << c.json;
        // An empty expected reason, as in the row for note, matches any message, so there only the
        // place is tested.
        EXPECT_THAT(problems[0].reason, HasSubstr(c.reason)) << c.json;
    }
}

TEST_F(ScenarioCheck, StepsAndConditionsOfLaterModulesAreNotAvailableYet) {
    for (const char* step : {"autopilot"}) {
        // The braces become {"steps": [{"autopilot": "Play"}]}: nlohmann::json turns a list made
        // up of pairs that start with a string into an object, and other lists into an array.
        const std::vector<Problem> problems = Check({{"steps", {{{step, "Play"}}}}});
        ASSERT_EQ(problems.size(), 1u) << step;
        EXPECT_EQ(problems[0].where, std::string("/steps/0/") + step);
        // Compared in full: the step's name is known, so the answer has to differ from the
        // "unknown step" that a misspelt name gets.
        EXPECT_EQ(problems[0].reason, std::string(step) + " is not available yet");
    }
    const auto state = Check(Json::parse(R"({"steps": [{"until": {"state": "LevelComplete"}}]})"));
    ASSERT_EQ(state.size(), 1u);
    // A condition is reported at its own key inside the step, not at the step.
    EXPECT_EQ(state[0].where, "/steps/0/until/state");
    EXPECT_EQ(state[0].reason, "state is not available yet");

    const auto shot = Check(Json::parse(R"({"steps": [{"screenshot": "shot.png"}]})"));
    ASSERT_EQ(shot.size(), 1u);
    // Another reason than above: the step is refused because of the kind of run, not for being
    // still to come.
    EXPECT_THAT(shot[0].reason, HasSubstr("not available in headless runs"));
}

TEST_F(ScenarioCheck, ReportsEveryProblemNotJustTheFirst) {
    // Four mistakes, one in the settings and three in different steps, with a correct wait at
    // index 0 that must not show up in the result.
    const auto problems = Check(Json::parse(R"({"dt": -1, "steps": [
        {"wait": 1}, {"frames": "x"}, {"click": 4}, {"expect": {"exists": ""}}]})"));
    std::vector<std::string> where;
    for (const Problem& p : problems) {
        where.push_back(p.where);
    }
    // The order of the reports is left open; a missing, extra or repeated place still fails.
    EXPECT_THAT(where, ::testing::UnorderedElementsAre("/dt", "/steps/1/frames", "/steps/2/click",
                                                       "/steps/3/expect/exists"));
}

TEST_F(ScenarioCheck, NestingIsBounded) {
    // The loop wraps this innermost condition in 40 layers of "not", well past the limit of 32.
    Json condition = {{"exists", "Game"}};
    for (int i = 0; i < 40; ++i) {
        // The right-hand side is built from a copy of the old value before it is assigned, so
        // every round adds one layer.
        condition = {{"not", condition}};
    }
    const auto problems = Check({{"steps", {{{"expect", condition}}}}});
    // The check stops descending at the limit; carrying on would add a report for each of the
    // layers below it.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0].reason, HasSubstr("nest deeper than 32"));
}

TEST_F(ScenarioCheck, AcceptsEveryBuiltInStepAndReadsTheSettings) {
    automation::Scenario scenario;
    // Beyond plain steps, this takes in the edges that are allowed: a wait of 0, a null as the
    // expected value of a setting that is not there, and all, any and not nested in one another.
    const auto problems = Check(Json::parse(R"({"dt": 0.05, "seed": 42, "online": false, "steps": [
        {"wait": 2.5}, {"wait": 0}, {"frames": 3},
        {"until": {"active": "Game/Menu/Title"}, "timeout": 5},
        {"key": "back"}, {"online": true},
        {"prefs": {"UnlockedLevel": 10, "SoundLevel": 0.5, "Name": "Ann"}},
        {"print": "Game/Menu/Play"}, {"print": "Panel.count"}, {"print": "GameConstants.CurrentLevel"},
        {"print": "Panel.items"},
        {"expect": {"all": [{"exists": "Panel.items[1]"}, {"inactive": "Spare"},
                            {"text": "Label", "matches": "P.*"}, {"value": "Panel.gear", "equals": 1},
                            {"prefs": "Missing", "equals": null},
                            {"any": [{"traced": {"type": "log", "contains": "ready"}},
                                     {"not": {"exists": "Nowhere"}}]}]}}
    ]})"),
                                &scenario);
    for (const Problem& p : problems) {
        // Lists every problem instead of stopping at the first, so one run shows all the steps
        // that were wrongly refused.
        ADD_FAILURE() << p.where << ": " << p.reason;
    }
    EXPECT_EQ(scenario.dt, 0.05);
    EXPECT_EQ(scenario.seed, 42u);
    // The setting comes from the top of the scenario; the step that goes online later must not
    // change it.
    EXPECT_EQ(scenario.online, false);
    ASSERT_EQ(scenario.steps.size(), 12u);
    // Steps are numbered from 0, so index 3 is the until after two waits and a frames step. Its
    // place is kept with it, in the form the problems use.
    EXPECT_EQ(scenario.steps[3].where, "/steps/3");
    EXPECT_EQ(scenario.steps[3].index, 3u);
}

TEST(ScenarioFile, UnreadableFilesAreProblemsNotCrashes) {
    TempFolder folder;
    std::string deep;
    for (int i = 0; i < 10000; ++i) {
        // Only opening brackets, 10000 of them. Part of the string also serves the balanced case
        // below, where 100 levels inside an object are well-formed JSON and still beyond 64.
        deep += "[";
    }
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // In the last row the position points at the end of the number: in {"dt": 1e400 the digits
    // begin at column 8 and the final 0 is column 12.
    const Case cases[] = {
        {"truncated.json", "{\"steps\": [", "not valid JSON"},
        {"empty.json", "", "not valid JSON"},
        // Unbalanced: stopped at the limit, long before the end, so the parser never grows.
        {"deep.json", deep, "nested deeper than 64 levels"},
        {"nested.json", "{\"steps\": " + deep.substr(0, 100) + std::string(100, ']') + "}",
         "nested deeper"},
        {"huge-number.json", "{\"dt\": 1e400, \"steps\": []}",
         "not valid JSON: line 1, column 12: number overflow parsing '1e400'"},
    };
    for (const Case& c : cases) {
        const auto file = folder.path() / c.name;
        // The stream is a temporary, destroyed at the end of the statement, so the text is flushed
        // and the file closed before it is read back.
        std::ofstream(file) << c.text;
        std::vector<Problem> problems;
        EXPECT_FALSE(automation::ReadScenarioFile(file, problems)) << c.name;
        // A file that fails to parse gives one problem and no further ones about its contents.
        ASSERT_EQ(problems.size(), 1u) << c.name;
        EXPECT_THAT(problems[0].reason, HasSubstr(c.reason)) << c.name;
    }
    std::vector<Problem> problems;
    EXPECT_FALSE(automation::ReadScenarioFile(folder.path() / "missing.json", problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].reason, "no such file");
    // The printed form of a problem puts the file first, then the place, then the reason.
    EXPECT_EQ(automation::FormatProblem("s.json", {"/steps/3/until", "why"}),
              "s.json: at /steps/3/until: why");
}

// A path that is there but is no file is named for what it is: a FIFO would otherwise hang
// the run, and "no such file" would send the author looking in the wrong place.
TEST(ScenarioFile, APathThatIsNoFileIsNamedForWhatItIs) {
    TempFolder folder;
    const auto fifo = folder.path() / "fifo.json";
    // mkfifo returns 0 on success. Without the FIFO its case would meet a missing path and test
    // something else, so the test ends here if it fails.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const auto directory = folder.path() / "folder.json";
    std::filesystem::create_directory(directory);
    const auto big = folder.path() / "big.json";
    // The comma expression first creates the file through a temporary stream and then yields its
    // path to resize_file. 16u << 20 is 16777216 bytes, so the file is one byte over the limit;
    // nothing is written to the stream, so closing it afterwards leaves the size alone.
    std::filesystem::resize_file((std::ofstream(big), big), (16u << 20) + 1);
    // Reading /dev/zero would never come to an end, and opening a FIFO for reading normally blocks
    // until someone writes to it, so both have to be recognised by their kind before they are
    // read.
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {fifo, "is a FIFO, not a file"},
        {directory, "is a directory, not a file"},
        {"/dev/zero", "is a device, not a file"},
        {big, "is larger than 16 MiB"},
    };
    for (const auto& [path, reason] : cases) {
        std::vector<Problem> problems;
        EXPECT_FALSE(automation::ReadScenarioFile(path, problems)) << path;
        ASSERT_EQ(problems.size(), 1u) << path;
        // The whole reason is compared, so the kind of path has to be named correctly and not
        // merely refused.
        EXPECT_EQ(problems[0].reason, reason) << path;
    }
}

}  // namespace
}  // namespace trainsim::automation_test
