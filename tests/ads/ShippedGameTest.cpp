// The shipped game, run headless as trainsim-headless runs it: the consent dialog on the first
// start, answered by the scenario, and never again on the same data.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/automation/HeadlessApp.h"
#include "apps/game/Game.h"

namespace trainsim {
namespace {

using ::testing::HasSubstr;

// Runs the whole game through RunHeadless in a folder of its own and judges it by exit code and
// error text. Run writes the scenario into root, hands over the game's own registration functions
// and a GameSession factory, and keeps trace and saved data under the same root. Two runs inside
// one test therefore share their data, while the constructor empties root so that no test starts
// from another's.
class ShippedGame : public ::testing::Test {
protected:
    ShippedGame()
        : root(std::filesystem::path(::testing::TempDir()) /
               ("ads-game-" + std::to_string(::getpid()))) {
        // The folder name varies only by process id, so tests in one process reuse it; without
        // this a later test would not be a first start.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    ~ShippedGame() override {
        std::error_code ec;
        // The error_code overload reports a failed removal instead of throwing, and an exception
        // leaving a destructor would end the process.
        std::filesystem::remove_all(root, ec);
    }

    int Run(const std::string& scenario,
            const std::filesystem::path& assets = TRAINSIM_ASSETS_DIR) {
        const std::filesystem::path file = root / "scenario.json";
        // The temporary stream closes at the end of this statement, so the scenario is fully
        // written before RunHeadless opens it.
        std::ofstream(file) << scenario;
        automation::HeadlessSetup setup;
        setup.defaultAssets = TRAINSIM_ASSETS_DIR;
        setup.registerGameTypes = RegisterGameTypes;
        setup.registerSteps = RegisterGameSteps;
        setup.startGame = [](Platform& platform) -> std::shared_ptr<void> {
            return std::make_shared<GameSession>(platform);
        };
        out.str({});
        // Emptied per run, so a check after the second Run reads that run's errors alone.
        err.str({});
        return automation::RunHeadless(
            {"--scenario", file.string(), "--trace", (root / "trace.jsonl").string(), "--data-dir",
             (root / "data").string(), "--assets", assets.string()},
            setup, out, err);
    }

    std::filesystem::path root;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(ShippedGame, TheFirstStartAsksForConsentAndTheAnswerIsKept) {
    const int first = Run(R"({"steps": [
        {"expect": {"traced": {"type": "dialog", "title": "Terms and Conditions",
                               "buttons": ["Ok", "Terms and Conditions"]}}},
        {"frames": 1},
        {"expect": {"traced": {"type": "ad", "network": "Chartboost", "op": "initialize"}}},
        {"dialog": "Ok"},
        {"expect": {"prefs": "consetGDPR", "equals": 1}},
        {"until": {"state": "MainMenu"}, "timeout": 10}
    ]})");
    EXPECT_EQ(first, 0) << err.str();
    // The last step is meant to fail: with consent already stored there is no dialog to press, so
    // the run returns 1, and the message shows that this step was the cause.
    const int second = Run(R"({"steps": [
        {"expect": {"not": {"traced": {"type": "dialog"}}}},
        {"frames": 1},
        {"expect": {"traced": {"type": "ad", "network": "AdMob", "op": "load"}}},
        {"dialog": "Ok"}
    ]})");
    EXPECT_EQ(second, 1);
    EXPECT_THAT(err.str(), HasSubstr("no native dialog is open"));
}

TEST_F(ShippedGame, ABrokenAdsConfigurationStopsTheStartWithWhereAndWhy) {
    const std::filesystem::path assets = root / "assets";
    std::filesystem::copy(TRAINSIM_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    nlohmann::json config = nlohmann::json::parse(std::ifstream(assets / "ads.json"));
    config["LevelOver"]["FirstPriority"] = "Admobb";
    // Only the copy under root is changed; the shipped assets stay as they are for other tests.
    std::ofstream(assets / "ads.json") << config.dump(2);
    // A start that fails returns 2, apart from the 1 of a failed step.
    EXPECT_EQ(Run(R"({"steps": [{"frames": 1}]})", assets), 2);
    EXPECT_THAT(err.str(), HasSubstr("ads.json: at /LevelOver/FirstPriority: unknown value "
                                     "\"Admobb\""));
}

}  // namespace
}  // namespace trainsim
