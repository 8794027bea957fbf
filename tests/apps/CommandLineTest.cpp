// The runner's flags: each mistake names its flag and says why, and what is given is read
// exactly; nothing here exits, the app decides the exit code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "apps/automation/CommandLine.h"
#include "tests/apps/AutomationTestKit.h"

namespace trainsim::automation_test {
namespace {

using automation::HeadlessOptions;
using automation::ParseCommandLine;
using ::testing::HasSubstr;
using Mode = HeadlessOptions::Mode;

// One command line and a piece of the first error it must produce.
struct BadFlags {
    std::vector<std::string> args;
    const char* message;
};

// Only the first error is compared, so where a command line has several mistakes the order in
// which the parser reports them matters.
TEST(CommandLine, SaysWhichFlagIsWrongAndWhy) {
    // Many rows carry "--frames 5" so that there is something to do and the flag under test is the
    // one at fault; "--seed 1" alone gives "nothing to do". A value may start with a single dash,
    // as "-3" does, and is then judged as a number, while "--trace --scenario" leaves --trace
    // without a value. Limits are tried just outside: 0.34 against 1/3, and 10000001 against
    // 10000000. "nan" does parse as a number, so it is the range check that has to turn it down.
    const BadFlags cases[] = {
        {{"--scenario"}, "--scenario: needs a value"},
        {{"--scenario", "s.json"}, "--scenario: needs --trace OUT.jsonl"},
        {{"--trace", "--scenario", "s.json"}, "--trace: needs a value"},
        {{"--scenario="}, "--scenario: needs a value"},
        {{"--bogus"}, "--bogus: unknown flag"},
        {{"-v"}, "-v: unknown flag"},
        {{"stray.json"}, "\"stray.json\": unexpected argument"},
        {{"--frames", "5", "--seed", "abc"},
         "--seed: expected a whole number, 0 or more, got \"abc\""},
        {{"--frames", "5", "--seed", "-3"}, "--seed: expected a whole number"},
        {{"--frames", "5", "--seed", "99999999999999999999999"}, "--seed: expected a whole number"},
        {{"--frames", "5", "--dt", "fast"}, "--dt: expected a number of seconds, got \"fast\""},
        {{"--frames", "5", "--dt", "0"}, "--dt: a frame is more than 0 and at most 1/3 s long"},
        {{"--frames", "5", "--dt", "-0.1"}, "--dt: a frame is more than 0"},
        {{"--frames", "5", "--dt", "0.34"}, "--dt: a frame is more than 0 and at most 1/3 s"},
        {{"--frames", "5", "--dt", "nan"}, "--dt: a frame is more than 0"},
        {{"--frames", "x"}, "--frames: expected a whole number"},
        {{"--frames", "10000001"}, "--frames: expected a whole number from 0 to 10000000"},
        {{"--frames", "1", "--frames", "2"}, "--frames: given twice"},
        {{"--frames", "1", "--offline=yes"}, "--offline: takes no value"},
        {{"--check-assets", "--seed", "1"}, "--seed: not used with --check-assets"},
        {{"--check-assets", "--frames", "1"}, "give one of them"},
        {{"--scenario", "s.json", "--trace", "t", "--frames", "1"}, "give one of them"},
        {{"--seed", "1"}, "nothing to do"},
        {{"--replay", "j.jsonl", "--frames", "1"}, "give one of them"},
        {{"--replay", "j.jsonl", "--seed", "1"}, "--seed: a replay takes the journal's"},
        {{"--replay", "j.jsonl", "--offline"}, "--offline: a replay takes the journal's"},
        {{"--replay", "j.jsonl", "--dt", "0.1"}, "--dt: a replay takes the journal's"},
        {{"--replay", "j.jsonl", "--identifier", "com.x"}, "--identifier: a replay takes"},
        {{"--replay"}, "--replay: needs a value"},
    };
    for (const BadFlags& c : cases) {
        const auto parsed = ParseCommandLine(c.args, "assets");
        const std::string joined = ::testing::PrintToString(c.args);
        // Fatal, because the next line reads the first error and an empty list has none.
        ASSERT_FALSE(parsed.errors.empty()) << joined;
        EXPECT_THAT(parsed.errors.front(), HasSubstr(c.message)) << joined;
    }
}

// The trace path reaches the same file through an extra "." component, so the two strings differ
// and comparing them as text would miss the clash. The scenario is written first so that both
// paths lead to a file that exists.
TEST(CommandLine, RefusesToWriteTheTraceOverTheScenario) {
    TempFolder folder;
    const auto scenario = folder.path() / "s.json";
    WriteJson(scenario, {{"steps", Json::array()}});
    const auto parsed = ParseCommandLine(
        {"--scenario", scenario.string(), "--trace", (folder.path() / "." / "s.json").string()},
        "assets");
    ASSERT_EQ(parsed.errors.size(), 1u);
    EXPECT_THAT(parsed.errors[0], HasSubstr("--trace: is the scenario file itself"));
}

// A replay accepts its own trace, data folder and assets, whereas the table of bad flags shows it
// refusing the seed, frame time, offline flag and identifier, which come from the journal. The
// second parse gives the journal as its own trace, which would overwrite the input.
TEST(CommandLine, ReadsAReplayAndRefusesToWriteItsTraceOverTheJournal) {
    TempFolder folder;
    const auto journal = folder.path() / "j.jsonl";
    std::ofstream(journal) << "{}\n";
    const auto parsed = ParseCommandLine(
        {"--replay", journal.string(), "--trace", "t.jsonl", "--data-dir", "d", "--assets", "a"},
        "assets");
    ASSERT_THAT(parsed.errors, ::testing::IsEmpty());
    EXPECT_EQ(parsed.options.mode, Mode::Replay);
    EXPECT_EQ(parsed.options.replay, journal);
    EXPECT_EQ(parsed.options.trace, "t.jsonl");
    EXPECT_EQ(parsed.options.dataDir, std::filesystem::path("d"));
    const auto over =
        ParseCommandLine({"--replay", journal.string(), "--trace", journal.string()}, "assets");
    ASSERT_EQ(over.errors.size(), 1u);
    EXPECT_THAT(over.errors[0], HasSubstr("--trace: is the journal itself"));
}

// Mixes the two spellings, "--trace=t.jsonl" and "--scenario s.json", in one command line. The
// seed is 2^64 - 1, the largest unsigned 64-bit value: a signed integer could not hold it and a
// double would round it to 2^64.
TEST(CommandLine, ReadsEveryFlagOfAScenarioRun) {
    const auto parsed =
        ParseCommandLine({"--scenario", "s.json", "--trace=t.jsonl", "--data-dir", "d", "--seed",
                          "18446744073709551615", "--offline", "--dt", "0.05", "--assets", "a",
                          "--identifier", "com.x", "--product-name", "Train Sim Test"},
                         "default-assets");
    ASSERT_THAT(parsed.errors, ::testing::IsEmpty());
    const HeadlessOptions& o = parsed.options;
    EXPECT_EQ(o.mode, Mode::Scenario);
    EXPECT_EQ(o.scenario, "s.json");
    EXPECT_EQ(o.trace, "t.jsonl");
    EXPECT_EQ(o.dataDir, std::filesystem::path("d"));
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_TRUE(o.offline);
    // Exact equality is right here, since the text "0.05" and the literal should both become the
    // nearest double.
    EXPECT_EQ(o.dt, 0.05);
    EXPECT_EQ(o.assets, "a");
    EXPECT_EQ(o.identifier, "com.x");
    EXPECT_EQ(o.productName, "Train Sim Test");
}

// Help wins over version, and version wins over the rest, whatever the order of the flags. Either
// one also silences the errors of the other flags, so "--frames x --version" parses without
// complaint.
TEST(CommandLine, ChoosesTheMode) {
    struct Case {
        std::vector<std::string> args;
        Mode mode;
    };
    // A frame count of 0 still selects the frames mode, so the parser has to tell "given as 0"
    // from "not given". An empty command line yields the usage mode rather than an error.
    const Case cases[] = {
        {{}, Mode::Usage},
        {{"--help"}, Mode::Help},
        {{"--bogus", "--help"}, Mode::Help},  // asking for help is never an error
        {{"--version"}, Mode::Version},
        {{"--frames", "x", "--version"}, Mode::Version},  // nor is asking for the version
        {{"--version", "--help"}, Mode::Help},
        {{"--check-assets"}, Mode::CheckAssets},
        {{"--frames=0"}, Mode::Frames},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseCommandLine(c.args, "default-assets");
        EXPECT_THAT(parsed.errors, ::testing::IsEmpty()) << ::testing::PrintToString(c.args);
        EXPECT_EQ(parsed.options.mode, c.mode) << ::testing::PrintToString(c.args);
    }
    // What was not given stays unset instead of being filled with a default, so the caller can
    // tell the difference. The assets folder is the exception: it falls back to the second
    // argument.
    const auto defaults = ParseCommandLine({"--check-assets"}, "default-assets").options;
    EXPECT_EQ(defaults.assets, "default-assets");
    EXPECT_FALSE(defaults.dataDir);
    EXPECT_FALSE(defaults.dt);
    EXPECT_FALSE(defaults.seed);
}

// Every flag the runner reads is in its usage, under the program's own name.
TEST(CommandLine, TheUsageNamesEveryFlag) {
    const char* const flags[] = {"--scenario",     "--trace",        "--data-dir", "--seed",
                                 "--offline",      "--dt",           "--assets",   "--identifier",
                                 "--product-name", "--check-assets", "--frames",   "--help",
                                 "--version"};
    const std::string usage = automation::Usage("trainsim");
    // Each flag is parsed alone, so some of them rightly fail for want of a value or a companion
    // flag. Just the "unknown flag" error would mean that the parser does not know it.
    for (const char* flag : flags) {
        const auto parsed = ParseCommandLine({flag}, "assets");
        for (const std::string& error : parsed.errors) {
            EXPECT_THAT(error, ::testing::Not(HasSubstr("unknown flag"))) << flag;
        }
        EXPECT_THAT(usage, HasSubstr(flag)) << flag;
    }
    // The leading newline and two spaces pin the name to the start of a usage line. The next check
    // makes sure the default name is not left anywhere in the text when another is passed, and the
    // last one that the default is used when none is.
    EXPECT_THAT(usage, HasSubstr("\n  trainsim --scenario FILE"));
    EXPECT_THAT(usage, ::testing::Not(HasSubstr("trainsim-headless")));
    EXPECT_THAT(automation::Usage(), HasSubstr("\n  trainsim-headless --check-assets"));
}

}  // namespace
}  // namespace trainsim::automation_test
