// Playing the shipped game a little, through its menus and the sandbox ad networks.
#include "tests/faults/FaultTestKit.h"

#include <ostream>

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"
#include "screens/StoreManager.h"

namespace trainsim::fault_test {

// Plays the game as the fault tests need it: boot to the main menu, earn coins and a level through
// rewarded videos, and restart on the same data. Buttons are pressed by their path under the menu
// canvas, and the ad networks are steered by reports that stand for what their library would say.
// Progress is read from the settings store, so a test can compare the values before and after a
// restart.
void PrintTo(const Progress& progress, std::ostream* out) {
    *out << progress.coins << " coins, " << progress.unlocked << " levels unlocked";
}

// The pointers are tested before they are followed, since this is polled during boot while the
// managers may not exist yet.
bool FaultTest::MenuUp() {
    return runtime().SceneIndex() == 1 && GameManager::gameManager &&
           !GameManager::gameManager->isLoading && MenuHandler::menuHandler &&
           MenuHandler::menuHandler->SpawnedMainMenu && StoreManager::storeManager;
}

void FaultTest::BootToMenu(const Tweak& tweak) {
    Boot(tweak);
    ASSERT_TRUE(RunUntil([this] { return MenuUp(); }, 10.0)) << "the main menu never came up";
    Dialogs& dialogs = runtime().GetService<Dialogs>();
    if (dialogs.IsOpen() && dialogs.Current()->title == "Terms and Conditions") {
        dialogs.Press("Ok");
    }
    Frame();
}

Progress FaultTest::BootAndPlay(const Tweak& tweak) {
    BootToMenu(tweak);
    // A failed assertion in BootToMenu returns from that function alone, so this stops the play
    // from going on without a menu; the caller then gets an empty Progress.
    if (HasFatalFailure()) {
        return {};
    }
    FillEveryNetwork();
    WatchShopVideo();
    UnlockALevelByVideo();
    Play(2.0);
    return Now();
}

void FaultTest::FillEveryNetwork() {
    AdNetworks& networks = runtime().GetService<AdNetworks>();
    for (const char* network : {"AdMob", "VideoAds", "Facebook", "AdColony", "Chartboost"}) {
        for (AdKind kind : {AdKind::interstitial, AdKind::rewarded, AdKind::banner}) {
            networks.SetAutofill(network, kind, true);
        }
        // The game is held while an interstitial shows: these runs close each at once.
        networks.SetAutoclose(network, AdKind::interstitial, true);
    }
    Frames(2);
}

void FaultTest::ReportRewarded(const std::string& network, const std::string& event) {
    SandboxReport report;
    report.kind = AdKind::rewarded;
    report.event = event;
    runtime().GetService<AdNetworks>().Report(network, report);
    Frame();
}

void FaultTest::WatchShopVideo(const std::string& network, const std::string& paid) {
    // Taken before the video, so that the check measures one reward. With 100 coins and a reward
    // of 50 it expects 150, and a second payment would give 200.
    const std::int32_t before = Now().coins;
    Press("Main Menu/Shop");
    Press("Shop/Free Coins");
    ReportRewarded(network, paid);
    // A second report of the same video pays nothing.
    ReportRewarded(network, paid);
    ReportRewarded(network, network == "VideoAds" ? "skipped" : "closed");  // the video closes
    EXPECT_EQ(Now().coins, before + StoreManager::storeManager->VideoReward)
        << "the shop's video, shown by " << network;
    Press("Shop/Back");
}

void FaultTest::UnlockALevelByVideo(const std::string& network, const std::string& paid) {
    Press("Main Menu/Play");
    Press("Level Selection/Unlock");
    ReportRewarded(network, paid);
    ReportRewarded(network, network == "VideoAds" ? "skipped" : "closed");
    Press("Level Selection/Back");
}

void FaultTest::Press(const std::string& path) {
    const Ref<GameObject> object = runtime().Find("MainMenuCanvas/" + path);
    // A missing or inactive object fails the test here, so a button on a hidden screen is not
    // pressed. The assertion ends just this call, and the caller carries on.
    ASSERT_TRUE(object) << path;
    ASSERT_TRUE(object->activeInHierarchy()) << path;
    object->GetComponent<Button>()->Press();
    Frame();
}

Progress FaultTest::Now() {
    PrefsStore& prefs = *platform->prefs();
    return {prefs.GetInt("TotalCoinsEarned", 0),
            prefs.GetInt(GameConstants::LevelsUnlockedPrefs, 0)};
}

Progress FaultTest::Restart(const Tweak& tweak) {
    // The session was started on the platform, so it goes first. The trace and log are emptied
    // after both are gone, which also drops what the shutdown wrote, and later complaints belong
    // to the new run.
    session.reset();
    platform.reset();
    trace.clear();
    log.clear();
    BootToMenu(tweak);
    return Now();
}

void FaultTest::Play(double seconds) {
    // Adding a half before the cast rounds to the nearest frame. Were a frame 1/60 of a second,
    // 2.0 seconds would give 120.5, cut to 120, even if the division came out slightly low.
    Frames(static_cast<int>(seconds / game_test::kFrame + 0.5));
}

std::vector<std::string> FaultTest::Complaints() const {
    std::vector<std::string> lines;
    for (const auto& [level, text] : log) {
        if (level != LogLevel::Info) {
            lines.push_back(text);
        }
    }
    return lines;
}

std::vector<std::string> Containing(const std::vector<std::string>& lines,
                                    const std::string& part) {
    // Matching lines keep their order and their repeats, so the size of the result tells how often
    // something was said.
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

}  // namespace trainsim::fault_test
