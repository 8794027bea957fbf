// Ad networks whose library throws, from its loads or its shows: the game treats each as a
// network without an ad, goes on down the priority list, pays no video that was never shown,
// says once which network failed doing what, and keeps every coin.
#include <fstream>

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "gameplay/GameplayHandler.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Button.h"
#include "tests/faults/FaultTestKit.h"

namespace trainsim::fault_test {
namespace {

class AdNetworkFaultTest : public FaultTest {
protected:
    AdNetworks& networks() { return runtime().GetService<AdNetworks>(); }
    // The runtime's error lines, which name the ads manager's object.
    std::vector<std::string> Errors() const { return Containing(Complaints(), "AdsManager"); }
    std::size_t Shows(const std::string& network, const std::string& kind) const {
        return game_test::Matching(Traced("ad"),
                                   {{"network", network}, {"kind", kind}, {"op", "show"}})
            .size();
    }
    void ExpectOneErrorNaming(const std::string& call) {
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(call), std::string::npos) << errors[0];
        EXPECT_EQ(Complaints().size(), 1u) << "nothing else went wrong";
    }
};

// A broken library from the first start on, set in the sandbox file as a tester would.
TEST_F(AdNetworkFaultTest, ANetworkThrowingFromEveryLoadIsPassedOver) {
    CopyAssets();
    Json sandbox = Json::parse(std::ifstream(assets / "ads-sandbox.json"));
    sandbox["AdMob"]["throws"] = {"load"};
    std::ofstream(assets / "ads-sandbox.json") << sandbox.dump(2);

    BootToMenu();
    FillEveryNetwork();
    ExpectOneErrorNaming("AdMob banner load");
    // AdMob, first in the rewarded list, has no video: the next network's pays.
    WatchShopVideo("VideoAds", "finished");
    UnlockALevelByVideo("VideoAds", "finished");
    Play(2.0);
    EXPECT_EQ(Errors().size(), 1u) << "asked again after every show, said once";
    const Progress saved = Now();
    EXPECT_EQ(Restart(), saved);
}

TEST_F(AdNetworkFaultTest, ARewardedShowThatThrowsPaysNothingAndTheNextNetworkShows) {
    const Progress saved = BootAndPlay();
    ClearLog();
    ClearTrace();
    networks().sandboxAdMob().SetThrowing(SandboxCall::show, true);

    WatchShopVideo("VideoAds", "finished");
    EXPECT_EQ(Shows("AdMob", "rewarded"), 1u);
    EXPECT_EQ(Shows("VideoAds", "rewarded"), 1u);
    EXPECT_FALSE(runtime().GetService<Dialogs>().IsOpen()) << "a video was found after all";
    ExpectOneErrorNaming("AdMob rewarded show");
    Play(2.0);
    const Progress earned = Now();
    EXPECT_GT(earned.coins, saved.coins);
    EXPECT_EQ(Restart(), earned);
}

// Pausing asks for an interstitial first: the pause menu must come up however the network fails.
TEST_F(AdNetworkFaultTest, AnInterstitialShowThatThrowsStillPausesTheLevel) {
    const Progress saved = BootAndPlay();
    Press("Main Menu/Play");
    Press("Level Selection/Levels/Level 1");
    ASSERT_TRUE(RunUntil(
        [] {
            return GameConstants::isInGameplay && MenuHandler::menuHandler->gameplayHandler &&
                   MenuHandler::menuHandler->gameplayHandler->PauseBtn;
        },
        20.0));
    Play(1.0);
    ClearLog();
    ClearTrace();
    networks().sandboxAdMob().SetThrowing(SandboxCall::show, true);

    GameplayHandler& gameplay = *MenuHandler::menuHandler->gameplayHandler;
    gameplay.PauseBtn->Press();
    Frame();
    EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::LevelPaused);
    EXPECT_TRUE(gameplay.PauseMenu->activeInHierarchy());
    EXPECT_EQ(Shows("AdMob", "interstitial"), 1u);
    EXPECT_EQ(Shows("Facebook", "interstitial"), 1u) << "the pause list's second network";
    ExpectOneErrorNaming("AdMob interstitial show");
    Play(1.0);
    EXPECT_EQ(Restart(), saved);
}

// The main menu's back key asks for an ad before the exit prompt, Chartboost first.
TEST_F(AdNetworkFaultTest, TheExitPromptComesUpPastAThrowingNetwork) {
    BootAndPlay();
    ClearLog();
    networks().sandboxChartboost().SetThrowing(SandboxCall::show, true);
    Dialogs& dialogs = runtime().GetService<Dialogs>();
    for (int press = 0; press < 2; ++press) {
        runtime().input().QueueBackKey();
        Frame();
        ASSERT_TRUE(dialogs.IsOpen());
        EXPECT_EQ(dialogs.Current()->title, "Exit Game");
        dialogs.Press("No");
        Frames(2);
    }
    ExpectOneErrorNaming("Chartboost interstitial show");
    EXPECT_TRUE(MenuUp());
}

}  // namespace
}  // namespace trainsim::fault_test
