// The player's controls file: written with the defaults on the first run, read back as it was
// written, and each bad entry said once with its path while that action keeps its default.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/desktop/overlays/HelpOverlay.h"
#include "platform/desktop/window/Bindings.h"
#include "platform/runtime/Input.h"

namespace trainsim::desktop {
namespace {

// Runs the controls file loader on a real file, in a folder that belongs to the running test. A
// test puts JSON text there with Write, calls Load, then checks the returned Bindings and
// `warnings`, which Load empties first so that it holds only the messages of the latest load. A
// test that skips Write has no file at all, which is how the first run is acted out. The last test
// passes the loaded bindings on to the help overlay's lines.
class BindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::path(::testing::TempDir()) /
                 (std::string("bindings-") +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short can leave its folder behind. An old controls.json in it would
        // turn the first-run test into a plain read.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        file = folder / "controls.json";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // opens the file. Opening it also empties the file, so each Write replaces the one before.
    void Write(const std::string& text) { std::ofstream(file) << text; }
    Bindings Load() {
        warnings.clear();
        return Bindings::Load(file, warnings);
    }

    std::filesystem::path folder;
    std::filesystem::path file;
    std::vector<std::string> warnings;
};

TEST_F(BindingsTest, TheFirstRunWritesTheDefaultsAndReadsThemBack) {
    const Bindings first = Load();
    EXPECT_TRUE(warnings.empty());
    ASSERT_TRUE(std::filesystem::exists(file));
    // This time the file exists, so the load takes the reading path. Equal JSON shows that nothing
    // is lost between writing and reading.
    const Bindings again = Load();
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_EQ(again.ToJson(), Bindings::Defaults().ToJson());
    for (const std::string_view action : action::kAll) {
        const auto& all = again.actions();
        EXPECT_TRUE(std::any_of(all.begin(), all.end(),
                                [&](const ActionBinding& a) { return a.action == action; }))
            << action << " has a binding";
    }
}

TEST_F(BindingsTest, APlayersBindingTakesThePlaceOfTheDefault) {
    // Keys and buttons are replaced separately: horn gives both lists, while brake gives only keys
    // and so keeps its default A button.
    Write(R"({"horn": {"keys": ["J", "Return"], "buttons": ["leftshoulder"]},
              "brake": {"keys": ["B"]}})");
    const Bindings b = Load();
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(b.ForKey(SDLK_j), (KeyBinding{action::kHorn}));
    EXPECT_EQ(b.ForKey(SDLK_RETURN), (KeyBinding{action::kHorn}));
    EXPECT_EQ(b.ForKey(SDLK_h), std::nullopt) << "the default key is gone";
    EXPECT_EQ(b.ForButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), action::kHorn);
    EXPECT_EQ(b.ForKey(SDLK_b), (KeyBinding{action::kBrake}));
    EXPECT_EQ(b.ForButton(SDL_CONTROLLER_BUTTON_A), action::kBrake) << "buttons not given stay";
    EXPECT_EQ(b.ForKey(SDLK_w), (KeyBinding{action::kThrottleUp, true})) << "the rest stay";
    // An empty KeyBinding is not the same as none: F11 is answered but carries no action, while
    // the freed H above gives nullopt.
    EXPECT_EQ(b.ForKey(SDLK_F11), (KeyBinding{})) << "full screen is the window's own";
}

TEST_F(BindingsTest, EachBadEntryIsSaidOnceAndItsActionKeepsItsDefault) {
    struct Case {
        const char* file;
        const char* warning;  // part of the one warning
        std::string_view action;
    };
    const Case cases[] = {
        {R"({"horn": {"keys": ["Nope"]}})", "controls.json: at /horn/keys/0: unknown key \"Nope\"",
         action::kHorn},
        {R"({"horn": {"keys": "H"}})", "at /horn/keys: expected a list of key names",
         action::kHorn},
        {R"({"horn": {"keys": [7]}})", "at /horn/keys/0: expected a key name", action::kHorn},
        {R"({"horn": {"buttons": ["z"]}})", "at /horn/buttons/0: unknown button \"z\"",
         action::kHorn},
        {R"({"horn": {"key": ["H"]}})", "at /horn/key: unknown field", action::kHorn},
        {R"({"horn": ["H"]})", "at /horn: expected", action::kHorn},
        {R"({"horn": {"keys": ["F11"]}})", "at /horn/keys/0: unknown key \"F11\"", action::kHorn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Write(c.file);
        const Bindings b = Load();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
        // Comparing the action's whole JSON also catches an entry that was applied in part before
        // its fault was found.
        EXPECT_EQ(b.ToJson()[std::string(c.action)],
                  Bindings::Defaults().ToJson()[std::string(c.action)]);
    }
}

TEST_F(BindingsTest, AnUnknownActionOrAnUnreadableFileLeavesTheDefaults) {
    Write(R"({"jump": {"keys": ["J"]}, "horn": {"keys": ["J"]}})");
    Bindings b = Load();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("at /jump: unknown action \"jump\""), std::string::npos);
    EXPECT_EQ(b.ForKey(SDLK_j), (KeyBinding{action::kHorn})) << "the good entry counts";

    // Text that is not JSON, JSON that is not an object, and an empty file are all blamed on the
    // root path.
    for (const char* text : {"{not json", "[1, 2]", ""}) {
        SCOPED_TRACE(text);
        Write(text);
        b = Load();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("controls.json: at /:"), std::string::npos) << warnings[0];
        EXPECT_EQ(b.ToJson(), Bindings::Defaults().ToJson());
    }
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "")
        << "the player's file is left as it was";
}

TEST_F(BindingsTest, TheHelpListsEveryActionWithItsKeysAndButtons) {
    Write(R"({"horn": {"keys": ["J"], "buttons": []}})");
    const std::vector<HelpLine> lines = HelpLines(Load());
    ASSERT_EQ(lines.size(), action::kAll.size());
    const auto line = [&](const std::string& action) {
        return *std::find_if(lines.begin(), lines.end(),
                             [&](const HelpLine& l) { return l.action == action; });
    };
    EXPECT_EQ(line("Throttle up").keys, "W, Up");
    EXPECT_EQ(line("Horn").keys, "J");
    // An empty list in the file takes the action's buttons away instead of bringing the defaults
    // back, and the help shows a dash.
    EXPECT_EQ(line("Horn").buttons, "-");
    EXPECT_EQ(line("Back").buttons, "b, back, start");
}

}  // namespace
}  // namespace trainsim::desktop
