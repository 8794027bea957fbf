// What the window keeps between runs (window.json) and where F12 puts its screenshots: the file
// read back as it was written, each bad value said with its path while it keeps its default, a
// window left on an unplugged display brought back, and the player's pictures folder found as the
// desktop names it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/desktop/window/PicturesFolder.h"
#include "platform/desktop/window/ScreenshotNote.h"
#include "platform/desktop/window/WindowState.h"

namespace trainsim::desktop {

// Failures show the state as its file would hold it.
void PrintTo(const WindowState& state, std::ostream* out) {
    *out << state.ToJson();
}

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Each test works in a folder named after itself under the test temp directory, so no test reads a
// window.json that another one wrote.
class WindowFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::path(::testing::TempDir()) /
                 (std::string("window-state-") +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed never reached TearDown, and the window.json it left would make the
        // test without a file load a state. On a folder that does not exist this call does
        // nothing.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Only the path is set here. The file itself is absent until a test saves or writes it.
        file = folder / "window.json";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // The parent folders come first because an ofstream does not create them. The unnamed stream
    // closes at the end of its statement, so the text is on disk before the test loads it.
    void Write(const std::filesystem::path& to, const std::string& text) {
        std::filesystem::create_directories(to.parent_path());
        std::ofstream(to) << text;
    }

    std::filesystem::path folder;
    std::filesystem::path file;
};

// The size differs from the 800 by 600 that the bad files mostly ask for, so a result shows
// whether it came from the file or from here.
const WindowState kDefaults{1280, 720, std::nullopt, false};

TEST_F(WindowFiles, AStateIsReadBackAsItWasWritten) {
    const WindowState states[] = {
        {800, 600, glm::ivec2(40, 30), false},
        {1920, 1080, std::nullopt, true},
        {640, 480, glm::ivec2(-1200, 0), true},  // on a display left of the main one
    };
    // Each state overwrites the file of the one before. The second has no position, so it would
    // also catch the first one's 40, 30 surviving the save.
    for (const WindowState& state : states) {
        ASSERT_TRUE(SaveWindowState(file, state));
        std::vector<std::string> warnings;
        EXPECT_EQ(LoadWindowState(file, kDefaults, warnings), state) << state.ToJson();
        EXPECT_THAT(warnings, IsEmpty());
    }
}

TEST_F(WindowFiles, WithoutAFileTheWindowOpensAsAskedAndNothingIsSaid) {
    std::vector<std::string> warnings;
    const WindowState asked{1024, 576, std::nullopt, false};
    EXPECT_EQ(LoadWindowState(file, asked, warnings), asked);
    EXPECT_THAT(warnings, IsEmpty());
    // The folder "new" does not exist yet, so the save succeeds only if it makes the missing
    // folder itself.
    ASSERT_TRUE(SaveWindowState(folder / "new" / "window.json", asked)) << "the folder is made";
}

// Width and height are taken or dropped as a pair, and so are x and y. A width of 20 beside a good
// height of 600 gives 1280 by 720, not 1280 by 600. Values outside the bad pair still count: the
// file with the width "800" in quotes keeps its fullscreen, and the one with x but no y keeps its
// 800 by 600.
TEST_F(WindowFiles, EachBadValueIsSaidWithItsPathAndKeepsItsDefault) {
    struct Case {
        const char* text;
        const char* warning;
        WindowState expected;
    };
    const Case cases[] = {
        {"not json", "window.json: at /: expected an object", kDefaults},
        {"[800, 600]", "window.json: at /: expected an object", kDefaults},
        {R"({"width": "800", "height": 600, "fullscreen": true})",
         "window.json: at /width: expected a whole number from 64 to 16384, got \"800\"",
         {1280, 720, std::nullopt, true}},
        {R"({"width": 20, "height": 600})", "at /width: expected a whole number from 64",
         kDefaults},
        {R"({"width": 800.5, "height": 600})", "at /width: expected a whole number", kDefaults},
        {R"({"width": 800})", "at /: width and height come together", kDefaults},
        {R"({"width": 800, "height": 600, "x": 10})",
         "at /: x and y come together",
         {800, 600, std::nullopt, false}},
        {R"({"x": 10, "y": 1e12})", "at /y: expected a whole number from -65536 to 65536",
         kDefaults},
        {R"({"fullscreen": "yes", "width": 800, "height": 600})",
         "at /fullscreen: expected true or false, got \"yes\"",
         {800, 600, std::nullopt, false}},
        {R"({"maximised": true, "fullscreen": true})",
         "at /maximised: unknown key, ignored",
         {1280, 720, std::nullopt, true}},
    };
    for (const Case& c : cases) {
        Write(file, c.text);
        std::vector<std::string> warnings;
        EXPECT_EQ(LoadWindowState(file, kDefaults, warnings), c.expected) << c.text;
        // A single matcher in ElementsAre demands exactly one warning. A bad width must therefore
        // not also draw the one about width and height coming together.
        EXPECT_THAT(warnings, ElementsAre(HasSubstr(c.warning))) << c.text;
    }
}

TEST_F(WindowFiles, AFolderInPlaceOfTheFileIsSaidAndTheDefaultsApply) {
    // A folder now stands at the file's own path, so something exists there that cannot be read as
    // a file. The warning is checked only up to its place, which leaves the wording of the reason
    // free.
    std::filesystem::create_directories(file);
    std::vector<std::string> warnings;
    EXPECT_EQ(LoadWindowState(file, kDefaults, warnings), kDefaults);
    EXPECT_THAT(warnings, ElementsAre(HasSubstr("window.json: at /: ")));
}

// Touching a display is not enough. With a window 800 wide on a display 1920 wide, x = 1900 leaves
// 20 pixels of the top edge in view and fails, while x = -400 leaves 400 and passes. Likewise y =
// 1070 of 1080 leaves 10 rows and fails, and y = -40 puts the top edge out of view.
TEST(WindowPlace, AWindowIsReachableWhenItsTopEdgeIsOnADisplay) {
    const std::vector<SDL_Rect> one = {{0, 0, 1920, 1080}};
    const std::vector<SDL_Rect> two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        const char* name;
        glm::ivec2 position;
        std::vector<SDL_Rect> displays;
        bool reachable;
    };
    const Case cases[] = {
        {"in the middle", {100, 100}, one, true},
        {"mostly off to the right", {1900, 100}, one, false},
        {"on the second display", {2200, 200}, two, true},
        {"the second display unplugged", {2200, 200}, one, false},
        {"its top above the screen", {100, -40}, one, false},
        {"its top at the bottom edge", {100, 1070}, one, false},
        {"half off to the left", {-400, 100}, one, true},
        {"no display at all", {100, 100}, {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Reachable(c.position, {800, 600}, c.displays), c.reachable) << c.name;
    }
}

// The cases walk down the order of choice: an absolute folder from the environment, then
// user-dirs.dirs in the config folder, then Pictures under home. The game's own folder name is
// added to whichever wins. The two user-dirs.dirs files name different folders, so the result
// tells which was read.
TEST_F(WindowFiles, ScreenshotsGoIntoThePicturesFolderTheDesktopNames) {
    const std::string home = (folder / "home").string();
    const std::string config = (folder / "config").string();
    Write(folder / "config" / "user-dirs.dirs",
          "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
          "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    Write(folder / "home" / ".config" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/shots\"\n");
    struct Case {
        const char* name;
        UserFolders folders;
        std::filesystem::path expected;
    };
    // An empty config folder means .config under home. A config folder that is given but holds no
    // user-dirs.dirs leads straight to Pictures, not to the file in .config, which would have
    // given /srv/shots.
    const Case cases[] = {
        {"the environment's", {"/data/pics", config, home}, "/data/pics/trainsim"},
        {"user-dirs.dirs with $HOME", {"", config, home}, home + "/Bilder/trainsim"},
        {"a relative folder is passed over", {"pics", config, home}, home + "/Bilder/trainsim"},
        {"user-dirs.dirs in ~/.config", {"", "", home}, "/srv/shots/trainsim"},
        {"neither: ~/Pictures",
         {"", (folder / "none").string(), home},
         home + "/Pictures/trainsim"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenshotFolder(c.folders), c.expected) << c.name;
    }
}

TEST_F(WindowFiles, EachScreenshotGetsANameOfItsOwnAfterTheTime) {
    // One fixed moment serves all three calls, so their names must collide and the suffix has to
    // tell them apart.
    const auto when = std::chrono::system_clock::now();
    const std::filesystem::path first = NewScreenshotFile(folder, when);
    EXPECT_EQ(first.parent_path(), folder);
    EXPECT_THAT(first.filename().string(),
                ::testing::MatchesRegex("trainsim-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}-"
                                        "[0-9]{2}\\.png"));
    // Asking for a name does not reserve it; the file on disk does. Without this write the next
    // call would have no reason to add "-2", and the same holds for the second file and "-3".
    Write(first, "taken");
    const std::filesystem::path second = NewScreenshotFile(folder, when);
    EXPECT_EQ(second.stem().string(), first.stem().string() + "-2");
    Write(second, "taken");
    EXPECT_EQ(NewScreenshotFile(folder, when).stem().string(), first.stem().string() + "-3");
}

TEST(ScreenshotNoteTest, ShowsForItsSecondsOfPlayThenGoes) {
    ScreenshotNote note;
    EXPECT_FALSE(note.shown());
    note.Show("Screenshot saved to /tmp/a.png");
    const double frame = 1.0 / 60.0;
    double played = 0.0;
    // The bound of ten seconds ends the loop if the note never goes, and the check below then
    // reports it.
    while (note.shown() && played < 10.0) {
        note.Update(frame);
        played += frame;
    }
    // Time passes in whole frames, so the note can go up to one frame after its seconds are over.
    // The extra hundredth of a frame absorbs the rounding of the summed steps.
    EXPECT_NEAR(played, ScreenshotNote::kSeconds, frame * 1.01);
    // Going out of view does not clear the text; only shown() changes.
    EXPECT_EQ(note.text(), "Screenshot saved to /tmp/a.png");
    note.Show("again");
    EXPECT_TRUE(note.shown()) << "a new screenshot shows its note afresh";
}

}  // namespace
}  // namespace trainsim::desktop
