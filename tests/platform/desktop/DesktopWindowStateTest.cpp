// The window as a desktop program keeps it: it opens at the size and in the full screen it was
// left in (window.json in the data folder), a damaged file is said and the window opens as by
// default, and F12 writes the picture into the player's pictures folder and says so on screen.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>

#include "apps/game/Game.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopBackend.h"
#include "tests/platform/desktop/PictureFile.h"

namespace trainsim::desktop::testing {
namespace {

class DesktopWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test has a folder named after it, emptied first in case an earlier run left files
        // there.
        folder = std::filesystem::path(::testing::TempDir()) /
                 (std::string("desktop-window-") +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        stateFile = folder / "data" / "window.json";
    }
    void TearDown() override {
        // The window and platform go before the folder that holds their state file.
        Close();
        std::filesystem::remove_all(folder);
    }

    // Opens a window on the same state file each time, so a test can close and open again to see
    // what was kept. Call Close before a second Open.
    void Open(bool sizeFromState = true) {
        PlatformOptions options;
        options.assetsDir = TRAINSIM_ASSETS_DIR;
        options.registerGameTypes = RegisterGameTypes;
        // The list is not cleared by Open, so a check at a test's end covers all the openings in
        // it.
        options.logSink = [this](LogLevel level, const std::string& text) {
            if (level == LogLevel::Warning) {
                warnings.push_back(text);
            }
        };
        std::vector<std::string> problems;
        platform = Platform::Create(options, problems);
        ASSERT_TRUE(problems.empty());
        DesktopOptions desktop;
        // The default size, unlike any size the tests write to the state file, so the two cannot
        // be confused.
        desktop.window.width = 320;
        desktop.window.height = 180;
        desktop.windowStateFile = stateFile;
        desktop.windowSizeFromState = sizeFromState;
        Result<std::shared_ptr<DesktopBackend>> opened =
            DesktopBackend::Open(platform->runtime(), desktop);
        ASSERT_TRUE(opened) << opened.error();
        backend = std::move(opened).value();
        platform->UseBackend(backend);
    }
    // The backend was opened on the platform's runtime, so the test lets go of it first.
    void Close() {
        backend.reset();
        platform.reset();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            platform->Frame(1.0 / 60.0);
        }
    }
    // Queues the press and the release together, then runs one frame to handle both.
    void Key(SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = backend->window().id();
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
        // SDL_PushEvent copies the event, so the same one can be changed and pushed again.
        event.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        SDL_PushEvent(&event);
        Frames(1);
    }
    void WriteState(const std::string& text) {
        std::filesystem::create_directories(stateFile.parent_path());
        // The stream is a temporary that closes at the end of this line, so the text is on disk
        // before a window reads it.
        std::ofstream(stateFile) << text;
    }
    nlohmann::json SavedState() {
        std::ifstream in(stateFile);
        // With exceptions turned off, a missing or broken file gives a discarded value instead of
        // a throw.
        return nlohmann::json::parse(in, nullptr, false);
    }
    std::vector<std::filesystem::path> Screenshots(const std::filesystem::path& where) {
        std::vector<std::filesystem::path> files;
        // With the error code, a folder that does not exist gives an empty list, and the count in
        // the test fails plainly.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(where, ec)) {
            files.push_back(entry.path());
        }
        // A directory is listed in no set order.
        std::sort(files.begin(), files.end());
        return files;
    }

    std::filesystem::path folder;
    std::filesystem::path stateFile;
    std::vector<std::string> warnings;
    std::unique_ptr<Platform> platform;
    std::shared_ptr<DesktopBackend> backend;
};

TEST_F(DesktopWindow, OpensAtTheSizeAndInTheFullScreenItWasLeftIn) {
    WriteState(R"({"width": 400, "height": 300, "fullscreen": false})");
    Open();
    EXPECT_EQ(backend->window().WindowSize(), glm::ivec2(400, 300));
    EXPECT_FALSE(backend->window().fullscreen());
    Key(SDLK_F11);
    ASSERT_TRUE(backend->window().fullscreen());
    backend->SaveWindowState();
    const nlohmann::json saved = SavedState();
    EXPECT_EQ(saved.value("width", 0), 400) << "the windowed size, not the screen's";
    EXPECT_EQ(saved.value("height", 0), 300);
    EXPECT_EQ(saved.value("fullscreen", false), true);

    Close();
    Open();
    EXPECT_TRUE(backend->window().fullscreen());
    // State() gives the windowed size even in full screen, which is what the file has to keep.
    EXPECT_EQ(backend->window().State().width, 400);
    // A size asked for on the command line wins over the saved one; full screen stays.
    Close();
    Open(/*sizeFromState=*/false);
    EXPECT_EQ(backend->window().State().width, 320);
    EXPECT_TRUE(backend->window().fullscreen());
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(DesktopWindow, ADamagedStateFileIsSaidAndTheWindowOpensAsByDefault) {
    // The JSON is well formed and only the width has the wrong type. The good height is not used
    // either: the window opens 180 high, not 300.
    WriteState(R"({"width": "wide", "height": 300, "fullscreen": false})");
    Open();
    EXPECT_EQ(backend->window().WindowSize(), glm::ivec2(320, 180));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("window.json: at /width: expected a whole number"),
              std::string::npos)
        << warnings[0];
    backend->SaveWindowState();
    // Saving writes the size the window really has, so the bad width is replaced by a number.
    EXPECT_EQ(SavedState().value("width", 0), 320) << "the next save mends it";
}

TEST_F(DesktopWindow, F12SavesThePictureIntoThePicturesFolderAndSaysSoOnScreen) {
    const std::filesystem::path pictures = folder / "Pictures";
    // Set before the window opens, so that the screenshots land in the test's own folder and not
    // in the user's.
    ASSERT_EQ(setenv("XDG_PICTURES_DIR", pictures.c_str(), 1), 0);
    Open();
    Frames(2);
    // The picture without a note, against which the three comparisons below are made. This fixture
    // starts no game session that could change the scene meanwhile.
    const Picture before = backend->Capture();
    Key(SDLK_F12);
    const auto files = Screenshots(pictures / "trainsim");
    ASSERT_EQ(files.size(), 1u);
    const std::optional<Picture> shot = ReadPng(files[0]);
    ASSERT_TRUE(shot);
    EXPECT_EQ(glm::ivec2(shot->width, shot->height), backend->window().DrawableSize());
    // The file must match the picture from before the key press, so the note may not be in it.
    EXPECT_LT(Difference(*shot, before), 1.0) << "the picture of the game, without the note";

    ASSERT_TRUE(backend->screenshotNote().shown());
    EXPECT_EQ(backend->screenshotNote().text(), "Screenshot saved to " + files[0].string());
    EXPECT_GT(Difference(backend->Capture(), before), 1.0) << "the note shows over the game";

    // Three seconds of play later the note has gone; a second press gets a file of its own.
    Frames(3 * 60 + 1);
    // The 181 frames of 1/60 s come to just over three seconds; the extra one keeps the check off
    // the exact edge.
    EXPECT_FALSE(backend->screenshotNote().shown());
    EXPECT_LT(Difference(backend->Capture(), before), 1.0);
    Key(SDLK_F12);
    // Two files show that the second press did not write over the first.
    EXPECT_EQ(Screenshots(pictures / "trainsim").size(), 2u);
}

}  // namespace
}  // namespace trainsim::desktop::testing
