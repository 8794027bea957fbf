// Game data whose files each load but which cannot work together: --check-assets names every
// problem by file and JSON path, and the game refuses to start on it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "apps/automation/HeadlessApp.h"
#include "apps/game/Game.h"

namespace trainsim {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;
using nlohmann::ordered_json;

// Where the shipped data keeps each table.
const char* const kGameScene = "scenes/game.json";
// These are JSON pointers by position: the wallet is the first component of the third object in
// the scene. Inserting or reordering objects in the shipped files shifts them, and they must then
// be updated here.
const char* const kWallet = "/objects/2/components/0";
const char* const kCatalogue = "/objects/3/components/0";
const char* const kMenu = "/objects/4/components/0";
const char* const kMainMenu = "templates/MainMenuCanvas.json";
const char* const kFreeCoins = "/children/2/children/2/components/2";
const char* const kLevel = "levels/Level1.json";
const char* const kLevelManager = "/components/0";
const char* const kTimer = "/children/2/components/0";

// One way to break the data: which component of which file to alter, how, and what the check must
// then say.
struct Damage {
    const char* name;
    const char* file;
    const char* component;
    std::function<void(ordered_json&)> edit;
    const char* expected;  ///< the message's file, JSON path and reason
};

// GoogleTest finds this through the argument's namespace, so it has to live beside Damage. It
// makes a failing case show its name instead of a dump of bytes.
void PrintTo(const Damage& damage, std::ostream* os) {
    *os << damage.name;
}

class GameDataCheck : public ::testing::TestWithParam<Damage> {
protected:
    // Every case starts from a new copy of the shipped assets, so edits neither add up nor touch
    // the originals. The cases of one process share the same path, hence the removal before
    // copying.
    GameDataCheck()
        : root(fs::path(::testing::TempDir()) / ("game-data-" + std::to_string(::getpid()))) {
        fs::remove_all(root);
        fs::create_directories(root);
        fs::copy(TRAINSIM_ASSETS_DIR, root / "assets", fs::copy_options::recursive);
    }
    ~GameDataCheck() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // The lookup throws if the pointer leads nowhere, so an outdated position of that kind fails
    // the test instead of passing unnoticed. The ordered JSON type keeps the keys in their file
    // order when written back.
    void Edit(const std::string& file, const std::string& component,
              const std::function<void(ordered_json&)>& edit) {
        const fs::path path = root / "assets" / file;
        // The input stream is a temporary and is closed after this statement, before the same file
        // is opened for writing and truncated.
        ordered_json json = ordered_json::parse(std::ifstream(path));
        edit(json.at(ordered_json::json_pointer(component)));
        std::ofstream(path) << json.dump(2);
    }

    // Takes the arguments by value because it appends to them. The default assets are the intact
    // ones, so the added --assets is what points the run at the damaged copy.
    int Run(std::vector<std::string> args) {
        automation::HeadlessSetup setup;
        setup.defaultAssets = TRAINSIM_ASSETS_DIR;
        DescribeGame(setup);
        args.insert(args.end(), {"--assets", (root / "assets").string()});
        // Cleared before each run; otherwise the message from the first run would satisfy the
        // check made after the second.
        err.str({});
        return automation::RunHeadless(args, setup, out, err);
    }

    fs::path root;
    std::ostringstream out;
    std::ostringstream err;
};

// The same damage goes through both ways in, the check alone and a real start asked for one frame.
// Both must give the malformed exit code and the same message, so the game cannot start on data
// that the check refuses.
TEST_P(GameDataCheck, TheCheckNamesTheProblemAndTheGameRefusesToStart) {
    const Damage& damage = GetParam();
    Edit(damage.file, damage.component, damage.edit);

    EXPECT_EQ(Run({"--check-assets"}), automation::exit_code::kMalformed);
    EXPECT_THAT(err.str(), HasSubstr(damage.expected));

    EXPECT_EQ(Run({"--frames", "1", "--data-dir", (root / "data").string()}),
              automation::exit_code::kMalformed);
    EXPECT_THAT(err.str(), HasSubstr(damage.expected));
}

// The counts in the messages follow from the edits. Erasing index 9 of the rewards leaves 9 for 10
// levels, and erasing one price leaves 3 against 4 catalogue entries. Prices and catalogue are
// compared with each other, so a shortfall on either side is reported at the catalogue's path,
// even when the wallet was the one edited. Changing the shipped number of levels, products or
// trains means changing these texts and indices.
INSTANTIATE_TEST_SUITE_P(
    Tables, GameDataCheck,
    ::testing::Values(
        Damage{"EmptyRewardedAction", kMainMenu, kFreeCoins,
               [](ordered_json& c) { c["CurrentRewardedVideoAction"] = ""; },
               "MainMenuCanvas.json: at /children/2/children/2/components/2/"
               "CurrentRewardedVideoAction: a rewarded-video button needs an action name"},
        Damage{"RewardedActionLeftOut", kMainMenu, kFreeCoins,
               [](ordered_json& c) { c.erase("CurrentRewardedVideoAction"); },
               "/CurrentRewardedVideoAction: a rewarded-video button needs an action name"},
        Damage{"FewerLevelRewardsThanLevels", kGameScene, kWallet,
               [](ordered_json& c) { c["RewardPerLevel"].erase(9); },
               "game.json: at /objects/2/components/0/RewardPerLevel: 9 level reward(s) for 10 "
               "levels"},
        Damage{"APriceMissing", kGameScene, kWallet,
               [](ordered_json& c) { c["CostOfProduct"].erase(3); },
               "game.json: at /objects/3/components/0/_CharacterAttributes: 4 catalogue entries "
               "but 3 prices"},
        Damage{"ACatalogueEntryMissing", kGameScene, kCatalogue,
               [](ordered_json& c) { c["_CharacterAttributes"].erase(0); },
               "game.json: at /objects/3/components/0/_CharacterAttributes: 3 catalogue entries "
               "but 4 prices"},
        Damage{"NegativeTimeAllotted", kLevel, kLevelManager,
               [](ordered_json& c) { c["timeAloted"] = -125; },
               "Level1.json: at /components/0/timeAloted: expected seconds, 0 or more, got -125"},
        Damage{"NegativeCutSceneDelay", kLevel, kLevelManager,
               [](ordered_json& c) { c["CutSceneDelay"] = -0.5; },
               "Level1.json: at /components/0/CutSceneDelay: expected seconds, 0 or more"},
        Damage{"NegativeCountdown", kLevel, kTimer, [](ordered_json& c) { c["time"] = -1; },
               "Level1.json: at /children/2/components/0/time: expected seconds, 0 or more"},
        Damage{"AMarkerPastTheEndOfTheLine", kLevel, "/children/1/components/0",
               [](ordered_json& c) { c["distance"] = 99999; },
               "Level1.json: at /children/1/components/0/distance: 99999.0 m is off "
               "its track"},
        Damage{"ATrainMissing", kGameScene, kMenu, [](ordered_json& c) { c["train"].erase(1); },
               "game.json: at /objects/4/components/0/train: 3 trains but 4 prices"}),
    [](const auto& test) { return std::string(test.param.name); });

// The counterpart to the damaged cases: the shipped data itself must pass, which shows that the
// errors above come from the edits and not from something already in the files.
TEST(ShippedGameData, PassesEveryCheck) {
    automation::HeadlessSetup setup;
    DescribeGame(setup);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(automation::RunHeadless({"--check-assets", "--assets", TRAINSIM_ASSETS_DIR}, setup,
                                      out, err),
              automation::exit_code::kHeld)
        << err.str();
}

}  // namespace
}  // namespace trainsim
