// Where a program finds its assets: the named folder alone, else the first of the installed
// layout and the source tree that is there; when none is, every place looked is named.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "apps/automation/AssetLookup.h"
#include "tests/apps/AutomationTestKit.h"

namespace trainsim::automation_test {
namespace {

using automation::AssetCandidates;
using automation::FindAssets;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Path = std::filesystem::path;

// Checks the two halves of asset lookup: AssetCandidates turns the program's path and the source
// folder into an ordered list, and FindAssets picks from such a list unless a folder is named.
// Order is priority, so the first candidate that is a folder wins. The outcome is either a found
// path with no problem text, or no path and a text saying why. The FindAssets tests work on real
// temporary folders, because the answer depends on what is on disk.
TEST(AssetLookup, TheInstalledFolderSitsBesideTheProgramThenComesTheSourceTree) {
    // From /opt/ts/games/trainsim the prefix /opt/ts is kept, and share/games/trainsim/assets is
    // put under it.
    EXPECT_THAT(AssetCandidates("/opt/ts/games/trainsim", "/src/assets"),
                ElementsAre(Path("/opt/ts/share/games/trainsim/assets"), Path("/src/assets")));
    EXPECT_THAT(AssetCandidates("", "/src/assets"), ElementsAre(Path("/src/assets")));
}

TEST(AssetLookup, TakesTheFirstFolderThatIsThere) {
    TempFolder folder;
    const Path installed = folder.path() / "installed";
    const Path source = folder.path() / "source";
    // Never created, so it stands for a candidate that is not there.
    const Path missing = folder.path() / "missing";
    const Path file = folder.path() / "file";
    std::filesystem::create_directories(installed);
    std::filesystem::create_directories(source);
    // Puts a regular file at this path, so a test for mere existence would wrongly accept it.
    WriteJson(file, Json::object());
    struct Case {
        const char* name;
        std::optional<Path> given;
        std::vector<Path> candidates;
        Path expected;
    };
    // In the last row installed comes first among the candidates, yet the given source must win.
    const Case cases[] = {
        {"installed over source", std::nullopt, {installed, source}, installed},
        {"source when not installed", std::nullopt, {missing, source}, source},
        {"a file is not a folder", std::nullopt, {file, source}, source},
        {"--assets over both", source, {installed, source}, source},
    };
    for (const Case& c : cases) {
        const auto lookup = FindAssets(c.given, c.candidates);
        // Must stop here on failure, since the next line dereferences found.
        ASSERT_TRUE(lookup.found) << c.name << ": " << lookup.problem;
        EXPECT_EQ(*lookup.found, c.expected) << c.name;
        EXPECT_THAT(lookup.problem, IsEmpty()) << c.name;
    }
}

TEST(AssetLookup, NamesEveryPlaceLookedWhenNoneIsThere) {
    TempFolder folder;
    const Path first = folder.path() / "installed";
    const Path second = folder.path() / "source";
    const auto lookup = FindAssets(std::nullopt, {first, second});
    EXPECT_FALSE(lookup.found);
    // The places appear one to a line, in the order they were tried.
    EXPECT_THAT(lookup.problem,
                HasSubstr("looked in\n  " + first.string() + "\n  " + second.string() + "\n"));
    EXPECT_THAT(lookup.problem, HasSubstr("--assets DIR"));
}

TEST(AssetLookup, AMissingNamedFolderIsAnErrorEvenWhenAnotherIsThere) {
    TempFolder folder;
    const Path there = folder.path();
    const Path missing = folder.path() / "typo";
    // The candidate does exist, so falling back to it would succeed and hide the mistyped path.
    const auto lookup = FindAssets(missing, {there});
    EXPECT_FALSE(lookup.found);
    EXPECT_EQ(lookup.problem, "--assets: " + missing.string() + " is not a folder");
}

}  // namespace
}  // namespace trainsim::automation_test
