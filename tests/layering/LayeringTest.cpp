// Each folder includes only the folders it builds on: platform knows nothing of the game, and
// the game's folders build on each other in one order, with ads under all of them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "tests/layering/IncludeScan.h"

namespace trainsim::layering {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The order, bottom up: a folder may include itself and the folders on the rows above it.
const std::vector<Layer> kOrder = {
    {"platform", {"platform"}},
    {"ads", {"platform", "ads"}},
    {"core", {"platform", "ads", "core"}},
    {"gameplay", {"platform", "ads", "core", "gameplay"}},
    {"screens", {"platform", "ads", "core", "gameplay", "screens"}},
    {"menus", {"platform", "ads", "core", "gameplay", "screens", "menus"}},
    {"apps", {"platform", "ads", "core", "gameplay", "screens", "menus", "apps"}},
};

TEST(Layering, TheSourceTreeKeepsTheOrder) {
    // The scan skips folders that do not exist, so a wrong source path would give an empty report
    // and a passing test. This check rules that out first.
    ASSERT_TRUE(fs::is_directory(fs::path(TRAINSIM_SOURCE_DIR) / "platform/runtime"));
    // All breaches are gathered into one message, so a single run shows everything there is to
    // mend.
    std::string report;
    for (const std::string& breach : FindLayeringBreaches(TRAINSIM_SOURCE_DIR, kOrder)) {
        report += breach + "\n";
    }
    EXPECT_TRUE(report.empty()) << "includes that break the order:\n" << report;
}

// A throwaway source tree of the same shape.
class LayeringFixture : public ::testing::Test {
protected:
    // The random number keeps test processes that run at the same time out of each other's
    // folders.
    void SetUp() override {
        std::random_device seed;
        root_ = fs::temp_directory_path() / ("trainsim-layering-" + std::to_string(seed()));
        fs::create_directories(root_);
    }
    // Runs after a failed assertion too, so the temporary tree does not pile up.
    void TearDown() override { fs::remove_all(root_); }

    // Creates the parent folders as needed, including a root that was just removed, and replaces a
    // file that is already there. The stream is a temporary closed at the end of the statement, so
    // the text is on disk before a scan reads it.
    void Write(const std::string& file, const std::string& text) {
        fs::create_directories((root_ / file).parent_path());
        std::ofstream(root_ / file) << text;
    }
    // The throwaway tree is judged by the same order as the real one, so a change to that order
    // can change the messages expected below.
    std::vector<std::string> Breaches() const { return FindLayeringBreaches(root_, kOrder); }

    fs::path root_;
};

// One file with one include, and the report it should give.
struct IncludeCase {
    const char* file;
    const char* line;
    const char* breach;  ///< what the report says; null when the include is allowed
};

TEST_F(LayeringFixture, NamesTheFileTheLineAndTheIncludeThatBreakTheOrder) {
    // Besides one direction after another, the cases vary the spelling. Angle brackets are judged
    // like quotes, odd spacing is tidied in the report, and "../../menus/Shop.h" from
    // platform/train/ resolves to menus/. The last group must stay silent, including an include
    // behind a comment mark.
    const IncludeCase cases[] = {
        {"platform/runtime/A.cpp", "#include \"core/GameState.h\"",
         "platform/runtime/A.cpp:2: #include \"core/GameState.h\": platform may include only "
         "platform"},
        {"platform/ui/B.h", "#include <apps/game/Game.h>",
         "platform/ui/B.h:2: #include <apps/game/Game.h>: platform may include only platform"},
        {"platform/desktop/C.cpp", "  #  include \"ads/AdsManager.h\"",
         "platform/desktop/C.cpp:2: #include \"ads/AdsManager.h\": platform may include only "
         "platform"},
        {"platform/train/D.cpp", "#include \"../../menus/Shop.h\"",
         "platform/train/D.cpp:2: #include \"../../menus/Shop.h\": platform may include only "
         "platform"},
        {"core/E.cpp", "#include \"screens/Popup.h\"",
         "core/E.cpp:2: #include \"screens/Popup.h\": core may include only platform, ads, core"},
        {"core/F.cpp", "#include \"menus/MainMenu.h\"",
         "core/F.cpp:2: #include \"menus/MainMenu.h\": core may include only platform, ads, core"},
        {"core/G.cpp", "#include \"gameplay/Countdown.h\"",
         "core/G.cpp:2: #include \"gameplay/Countdown.h\": core may include only platform, ads, "
         "core"},
        {"ads/H.cpp", "#include \"core/GameState.h\"",
         "ads/H.cpp:2: #include \"core/GameState.h\": ads may include only platform, ads"},
        {"screens/I.cpp", "#include \"menus/Shop.h\"",
         "screens/I.cpp:2: #include \"menus/Shop.h\": screens may include only platform, ads, "
         "core, gameplay, screens"},
        {"menus/J.cpp", "#include \"apps/game/Game.h\"",
         "menus/J.cpp:2: #include \"apps/game/Game.h\": menus may include only platform, ads, "
         "core, gameplay, screens, menus"},
        // Along the order, and what is not a layer at all.
        {"gameplay/K.cpp", "#include \"core/GameState.h\"", nullptr},
        {"menus/L.cpp", "#include \"ads/AdsManager.h\"", nullptr},
        {"apps/game/M.cpp", "#include \"menus/MainMenu.h\"", nullptr},
        {"platform/runtime/N.cpp", "#include <vector>", nullptr},
        {"platform/runtime/O.cpp", "#include <glm/glm.hpp>", nullptr},
        {"platform/runtime/P.cpp", "// #include \"core/GameState.h\" once, before the split",
         nullptr},
        {"platform/runtime/Q.cpp", "#include \"platform/runtime/Time.h\"", nullptr},
    };
    for (const IncludeCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.line);
        // Leaves only the current case's file in the tree; otherwise the breaches of earlier cases
        // would be reported again.
        fs::remove_all(root_);
        Write(c.file, std::string("// a file\n") + c.line + "\n");
        if (c.breach) {
            // Matches a list of exactly one entry, so a second, unexpected breach fails as well.
            EXPECT_THAT(Breaches(), ElementsAre(c.breach));
        } else {
            EXPECT_THAT(Breaches(), IsEmpty());
        }
    }
}

TEST_F(LayeringFixture, AQuotedIncludeOfAFileBesideItStaysInItsFolder) {
    // platform/camera/core/ is the camera's own folder, not the game's core/.
    Write("platform/camera/core/Lens.h", "#pragma once\n");
    // Read from the root, this would be a breach, as platform may not include core. It passes only
    // because Lens.h exists beside the including file.
    Write("platform/camera/Camera.cpp", "#include \"core/Lens.h\"\n");
    EXPECT_THAT(Breaches(), IsEmpty());
    Write("platform/camera/Camera.cpp", "#include <core/Lens.h>\n");
    EXPECT_THAT(Breaches(), ElementsAre("platform/camera/Camera.cpp:1: #include <core/Lens.h>: "
                                        "platform may include only platform"));
}

TEST_F(LayeringFixture, ReportsEveryBreachInPathThenLineOrder) {
    Write("platform/b/B.cpp", "#include \"core/A.h\"\n\n#include \"menus/B.h\"\n");
    Write("platform/a/A.h", "#pragma once\n#include \"gameplay/C.h\"\n");
    Write("core/Fine.cpp", "#include \"platform/runtime/Time.h\"\n");
    // Holds an include that core may not make, but in a file whose extension is not a source one,
    // so it must not appear.
    Write("core/Notes.txt", "#include \"menus/NotSource.h\"\n");
    EXPECT_THAT(Breaches(),
                ElementsAre("platform/a/A.h:2: #include \"gameplay/C.h\": platform may include "
                            "only platform",
                            "platform/b/B.cpp:1: #include \"core/A.h\": platform may include only "
                            "platform",
                            "platform/b/B.cpp:3: #include \"menus/B.h\": platform may include "
                            "only platform"));
}

}  // namespace
}  // namespace trainsim::layering
