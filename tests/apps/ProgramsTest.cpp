// What trainsim and trainsim-headless answer before any game starts: their usage and the
// build's version, run in-process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "apps/automation/AssetLookup.h"
#include "apps/automation/HeadlessApp.h"
#include "apps/game/Game.h"
#include "apps/trainsim/DesktopArgs.h"
#include "apps/trainsim/DesktopGame.h"
#include "tests/apps/AutomationTestKit.h"

namespace trainsim::app {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using Args = std::vector<std::string>;

struct Answer {
    int code = -1;
    std::string out;
    std::string err;
};

Answer RunHeadless(const Args& args) {
    automation::HeadlessSetup setup;
    setup.defaultAssets = TRAINSIM_ASSETS_DIR;
    std::ostringstream out, err;
    const int code = automation::RunHeadless(args, setup, out, err);
    return {code, out.str(), err.str()};
}

Answer RunTrainsim(const Args& args) {
    std::ostringstream out, err;
    const int code = RunDesktop(args, out, err);
    return {code, out.str(), err.str()};
}

struct Program {
    const char* name;
    std::function<Answer(const Args&)> run;
};

const Program kPrograms[] = {{"trainsim-headless", RunHeadless}, {"trainsim", RunTrainsim}};

// The runner's flags, which both programs take.
const char* const kSharedFlags[] = {
    "--scenario", "--trace",  "--data-dir",   "--seed",         "--offline",
    "--dt",       "--assets", "--identifier", "--product-name", "--check-assets",
    "--frames",   "--help",   "--version"};

TEST(Programs, BothAnswerVersionWithTheirNameAndTheBuildsVersionAndExitZero) {
    EXPECT_THAT(TRAINSIM_PROJECT_VERSION, ::testing::MatchesRegex("[0-9]+\\.[0-9]+\\.[0-9]+"));
    const Args cases[] = {
        {"--version"},
        {"--offline", "--version"},
        {"--frames", "oops", "--version"},  // asking for the version is never an error
    };
    for (const Program& program : kPrograms) {
        for (const Args& args : cases) {
            SCOPED_TRACE(std::string(program.name) + " " + ::testing::PrintToString(args));
            const Answer answer = program.run(args);
            EXPECT_EQ(answer.code, 0);
            EXPECT_EQ(answer.out, std::string(program.name) + " " TRAINSIM_PROJECT_VERSION "\n");
            EXPECT_THAT(answer.err, IsEmpty());
        }
    }
    // The desktop's own flags do not stop it answering.
    EXPECT_EQ(RunTrainsim({"--window", "800x600", "--version"}).out,
              "trainsim " TRAINSIM_PROJECT_VERSION "\n");
}

using Search = std::vector<std::filesystem::path>;

Answer RunHeadlessLooking(const Args& args, const Search& search) {
    automation::HeadlessSetup setup;
    setup.defaultAssets = TRAINSIM_ASSETS_DIR;
    setup.assetSearch = search;
    setup.registerGameTypes = RegisterGameTypes;
    setup.registerSteps = RegisterGameSteps;
    std::ostringstream out, err;
    const int code = automation::RunHeadless(args, setup, out, err);
    return {code, out.str(), err.str()};
}

Answer RunTrainsimLooking(const Args& args, const Search& search) {
    std::ostringstream out, err;
    const int code = RunDesktop(args, out, err, search);
    return {code, out.str(), err.str()};
}

struct LookingProgram {
    const char* name;
    std::function<Answer(const Args&, const Search&)> run;
};

const LookingProgram kLookingPrograms[] = {{"trainsim-headless", RunHeadlessLooking},
                                           {"trainsim", RunTrainsimLooking}};

TEST(Programs, FindTheAssetsOfAnInstalledLayoutBesideTheProgram) {
    automation_test::TempFolder prefix;
    const auto shared = prefix.path() / "share/games/trainsim";
    std::filesystem::create_directories(shared);
    std::filesystem::create_directory_symlink(TRAINSIM_ASSETS_DIR, shared / "assets");
    const Search search =
        automation::AssetCandidates(prefix.path() / "games/trainsim", prefix.path() / "no-source");
    for (const LookingProgram& program : kLookingPrograms) {
        const Answer answer = program.run({"--check-assets"}, search);
        EXPECT_EQ(answer.code, 0) << program.name << ": " << answer.err;
        EXPECT_THAT(answer.out, HasSubstr("no problems")) << program.name;
    }
}

TEST(Programs, WithoutAssetsSayWhereTheyLookedAndExitTwo) {
    automation_test::TempFolder folder;
    const Search search = {folder.path() / "installed", folder.path() / "source"};
    // Live play on the desktop stops before any window opens.
    const Args cases[] = {{"--check-assets"}, {"--frames", "1"}, {}};
    for (const LookingProgram& program : kLookingPrograms) {
        for (const Args& args : cases) {
            if (args.empty() && std::string(program.name) == "trainsim-headless") {
                continue;  // no arguments is its usage
            }
            SCOPED_TRACE(std::string(program.name) + " " + ::testing::PrintToString(args));
            const Answer answer = program.run(args, search);
            EXPECT_EQ(answer.code, automation::exit_code::kMalformed);
            EXPECT_THAT(answer.err,
                        HasSubstr(std::string(program.name) + ": no assets found; looked in\n  " +
                                  search[0].string() + "\n  " + search[1].string()));
        }
        const auto typo = folder.path() / "typo";
        const Answer named = program.run({"--check-assets", "--assets", typo.string()}, search);
        EXPECT_EQ(named.code, automation::exit_code::kMalformed) << program.name;
        EXPECT_THAT(named.err, HasSubstr("--assets: " + typo.string() + " is not a folder"))
            << program.name;
    }
}

// Each of the desktop's flags with a value it takes.
const std::pair<const char*, const char*> kDesktopFlags[] = {
    {"--window", "800x600"}, {"--quality", "3"}, {"--screenshot-at", "1.5:shot.png"}};

TEST(Programs, TrainsimHelpNamesEveryDesktopFlagAndEverySharedOne) {
    const Answer help = RunTrainsim({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_THAT(help.err, IsEmpty());
    for (const auto& [flag, value] : kDesktopFlags) {
        // It is the desktop's own: taken out, not passed on to the runner.
        const DesktopArgs parsed = ParseDesktopArgs({flag, value});
        EXPECT_THAT(parsed.errors, IsEmpty()) << flag;
        EXPECT_THAT(parsed.rest, IsEmpty()) << flag;
        EXPECT_THAT(help.out, HasSubstr(flag));
    }
    for (const DesktopFlag& flag : DesktopFlags()) {
        EXPECT_THAT(help.out, HasSubstr("  " + std::string(flag.name) + " " +
                                        std::string(flag.value) + "  "));
    }
    for (const char* flag : kSharedFlags) {
        EXPECT_THAT(help.out, HasSubstr(flag));
    }
    EXPECT_THAT(help.out, HasSubstr("\n  trainsim --scenario FILE"));
    EXPECT_THAT(help.out, Not(HasSubstr("trainsim-headless")));
}

TEST(Programs, HelpWinsOverAMalformedFlag) {
    for (const Program& program : kPrograms) {
        const Answer answer = program.run({"--frames", "oops", "--help"});
        EXPECT_EQ(answer.code, 0) << program.name;
        EXPECT_THAT(answer.out, HasSubstr("usage:")) << program.name;
        EXPECT_THAT(answer.err, IsEmpty()) << program.name;
    }
    const Args desktopCases[] = {{"--quality", "9", "--help"}, {"--window", "--help"}};
    for (const Args& args : desktopCases) {
        const Answer answer = RunTrainsim(args);
        EXPECT_EQ(answer.code, 0) << args[0];
        EXPECT_THAT(answer.out, HasSubstr("--screenshot-at")) << args[0];
    }
    // Without --help, a desktop flag without its value is named.
    const Answer missing = RunTrainsim({"--window", "--frames", "1"});
    EXPECT_EQ(missing.code, automation::exit_code::kMalformed);
    EXPECT_THAT(missing.err, HasSubstr("--window: needs a value"));
}

TEST(Programs, TheHeadlessRunnerNeitherTakesNorListsTheDesktopFlags) {
    const Answer help = RunHeadless({"--help"});
    EXPECT_EQ(help.code, 0);
    for (const auto& [flag, value] : kDesktopFlags) {
        EXPECT_THAT(help.out, Not(HasSubstr(flag)));
        const Answer refused = RunHeadless({"--frames", "1", flag, value});
        EXPECT_EQ(refused.code, automation::exit_code::kMalformed) << flag;
        EXPECT_THAT(refused.err, HasSubstr(std::string(flag) + ": unknown flag")) << flag;
    }
}

}  // namespace
}  // namespace trainsim::app
