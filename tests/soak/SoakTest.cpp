// A seeded random player on the shipped game: clicks on whatever can be clicked, slider moves,
// back keys, reachability flips and ad-network reports in any order, with the game's
// invariants checked after every move. The player mostly lets the autopilot drive and seldom
// goes back, so that levels end both ways, coins are earned and spent and videos are watched;
// the run counts all of that to show it went there. TRAINSIM_SOAK_MINUTES makes the run longer
// and TRAINSIM_SOAK_SEEDS ("1,2,3") picks the players.
#include <cstdlib>
#include <fstream>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "apps/game/Autopilot.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "gameplay/DemoUI_v3.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/prefs/PrefsFormat.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "screens/StoreManager.h"
#include "tests/core/GameTestKit.h"

namespace trainsim::game_test {
namespace {

double SoakMinutes() {
    const char* set = std::getenv("TRAINSIM_SOAK_MINUTES");
    return set != nullptr ? std::atof(set) : 4.0;
}

std::vector<std::uint64_t> SoakSeeds() {
    const char* set = std::getenv("TRAINSIM_SOAK_SEEDS");
    std::vector<std::uint64_t> seeds;
    std::istringstream list(set != nullptr ? set : "1,2,3");
    for (std::string seed; std::getline(list, seed, ',');) {
        seeds.push_back(std::stoull(seed));
    }
    return seeds;
}

// Every change of the balance must be one thing the game pays or charges: the first-start
// gift, a level's reward, a failed level's quarter of it, a rewarded video, or a train's price.
class CoinLedger {
public:
    explicit CoinLedger(const StoreManager& wallet) : videoReward_(wallet.VideoReward) {
        credits_ = {GameConstants::FirstTimeEntryCoins, wallet.VideoReward};
        for (const std::int32_t reward : wallet.RewardPerLevel) {
            credits_.insert(reward);
            credits_.insert(reward / 4);
        }
        for (const std::int32_t price : wallet.CostOfProduct) {
            prices_.insert(price);
        }
    }

    // The error for a write of the balance that nothing explains; empty when it is explained.
    // `inLevel`: written while a level is being played, where only its end pays.
    std::string Record(std::int64_t written, bool inLevel) {
        const std::int64_t change = written - balance_;
        balance_ = written;
        if (change >= 0 && credits_.contains(change)) {
            // A level's reward may equal a video's; only a menu pays for videos, and only after a
            // rewarded show that started, one per show.
            if (change == videoReward_ && !inLevel) {
                if (videosShown_ == 0) {
                    return "a video reward of " + std::to_string(change) + " with no video shown";
                }
                --videosShown_;
                ++videos_;
            }
            credited_ += change;
            return {};
        }
        if (change <= 0 && prices_.contains(-change)) {
            spent_ -= change;
            purchases_ += change < 0 ? 1 : 0;
            return {};
        }
        return "the balance moved by " + std::to_string(change) + " to " + std::to_string(written);
    }

    // A rewarded video went on screen: one video reward may follow. A refused show takes it back.
    void SawRewardedShow() { ++videosShown_; }
    void SawRefusedShow() { videosShown_ = videosShown_ > 0 ? videosShown_ - 1 : 0; }
    std::int64_t balance() const { return balance_; }
    std::int64_t credited() const { return credited_; }
    std::int64_t spent() const { return spent_; }
    int videos() const { return videos_; }
    int purchases() const { return purchases_; }

private:
    std::int64_t videoReward_;
    std::int64_t videosShown_ = 0;
    std::set<std::int64_t> credits_;
    std::set<std::int64_t> prices_;
    std::int64_t balance_ = 0;
    std::int64_t credited_ = 0;
    std::int64_t spent_ = 0;
    int videos_ = 0;
    int purchases_ = 0;
};

class Soak : public GameTest, public ::testing::WithParamInterface<std::uint64_t> {
protected:
    std::mt19937_64 dice{GetParam()};

    int Roll(int sides) { return static_cast<int>(dice() % static_cast<std::uint64_t>(sides)); }

    // Every control a player could reach now: active, interactable, on top at its centre.
    template <class Control>
    std::vector<Ref<Control>> Reachable() {
        std::vector<Ref<Control>> found;
        UiSystem& ui = runtime().GetService<UiSystem>();
        runtime().ForEachObject([&](GameObject& object) {
            const Ref<Control> control = object.GetComponent<Control>();
            const Ref<RectTransform> rect = object.GetComponent<RectTransform>();
            if (!control || !rect || !object.activeInHierarchy() || !control->IsInteractable()) {
                return;
            }
            const Ref<Graphic> hit = ui.Raycast(rect->WorldRect().Center());
            for (const GameObject* at = hit ? &hit->gameObject() : nullptr; at != nullptr;
                 at = at->Parent()) {
                if (at == &object) {
                    found.push_back(control);
                    return;
                }
            }
        });
        return found;
    }

    void Click(const Ref<Button>& button) {
        PointerEvent press;
        press.position = button->gameObject().GetComponent<RectTransform>()->WorldRect().Center();
        press.kind = PointerEvent::Kind::Down;
        runtime().input().QueuePointer(press);
        press.kind = PointerEvent::Kind::Up;
        runtime().input().QueuePointer(press);
    }

    bool PlayingALevel() const { return state == "Gameplay" || state == "LevelPaused"; }

    // The report with which `network` ends an ad watched to its end.
    static std::string WatchedThrough(const std::string& network) {
        if (network == "VideoAds") {
            return "finished";
        }
        return network == "Facebook" ? "closed" : "reward";
    }

    // An ad-network report: mostly one that answers what the game waits for (the ad on screen
    // ends, a waiting load fills or fails), so that videos run to their reward and the game gets
    // on; otherwise any report from any network.
    void ReportAd() {
        static const char* const kNetworks[] = {"AdMob", "VideoAds", "Facebook", "AdColony",
                                                "Chartboost"};
        static const char* const kEvents[] = {"loaded", "failed",   "shown",  "reward",
                                              "closed", "finished", "skipped"};
        static const char* const kEndings[] = {"reward", "closed", "finished", "skipped"};
        AdNetworks& networks = runtime().GetService<AdNetworks>();
        SandboxReport report;
        if (Roll(4) != 0) {
            if (const auto shown = networks.Showing()) {
                // Mostly the ending of an ad watched through; its reward, for a video.
                report.kind = shown->kind;
                report.event = kEndings[Roll(4)];
                if (Roll(3) != 0) {
                    report.event = WatchedThrough(shown->network);
                    report.details = {{"success", true}};
                }
                networks.Report(shown->network, report);
                return;
            }
            std::vector<std::pair<std::string, AdKind>> waiting;
            for (const char* name : kNetworks) {
                for (const AdKind kind : {AdKind::interstitial, AdKind::rewarded}) {
                    if (networks.Sandbox(name)->WaitingLoads(kind) > 0) {
                        waiting.emplace_back(name, kind);
                    }
                }
            }
            if (!waiting.empty()) {
                const auto& [name, kind] =
                    waiting[static_cast<std::size_t>(Roll(static_cast<int>(waiting.size())))];
                report.kind = kind;
                report.event = Roll(4) != 0 ? "loaded" : "failed";
                networks.Report(name, report);
                return;
            }
        }
        report.kind = Roll(2) == 0 ? AdKind::interstitial : AdKind::rewarded;
        report.event = kEvents[Roll(7)];
        networks.Report(kNetworks[Roll(5)], report);
    }

    void MoveASlider() {
        const auto sliders = Reachable<Slider>();
        if (!sliders.empty()) {
            Slider& s = *sliders[static_cast<std::size_t>(Roll(static_cast<int>(sliders.size())))];
            s.SetValue(s.minValue +
                       (s.maxValue - s.minValue) * static_cast<float>(Roll(101)) / 100.0f);
        }
    }

    // Driving by hand, the player often goes flat out: full throttle, no brake.
    void FlatOut() {
        const Ref<MenuHandler> host = MenuHandler::menuHandler;
        const Ref<LevelManager> level =
            host && host->gameplayHandler ? host->gameplayHandler->CurrentSpawnedLevel() : nullptr;
        const Ref<DemoUI_v3> panel =
            level && level->GpButtons ? level->GpButtons->GetComponent<DemoUI_v3>() : nullptr;
        if (panel && panel->maxSpeedSlider && panel->accelerationSlider && panel->brakeSlider) {
            panel->maxSpeedSlider->SetValue(panel->maxSpeedSlider->maxValue);
            panel->accelerationSlider->SetValue(panel->accelerationSlider->maxValue);
            panel->brakeSlider->SetValue(panel->brakeSlider->minValue);
        }
    }

    // Half the time the button clicked least so far: a player who tries what is new finds the
    // buttons a screen seldom shows (a locked train's Unlock) before leaving it.
    void ClickAButton() {
        const auto buttons = Reachable<Button>();
        if (buttons.empty()) {
            return;
        }
        Ref<Button> chosen =
            buttons[static_cast<std::size_t>(Roll(static_cast<int>(buttons.size())))];
        if (Roll(2) == 0) {
            for (const Ref<Button>& button : buttons) {
                if (clicks[button->gameObject().name()] < clicks[chosen->gameObject().name()]) {
                    chosen = button;
                }
            }
        }
        ++clicks[chosen->gameObject().name()];
        Click(chosen);
    }

    std::map<std::string, int> clicks;  ///< by button name

    void Move() {
        Dialogs& dialogs = runtime().GetService<Dialogs>();
        if (dialogs.IsOpen() && Roll(3) != 0) {
            const auto& buttons = dialogs.Current()->buttons;
            if (!buttons.empty() && Roll(4) != 0) {
                dialogs.Press(
                    buttons[static_cast<std::size_t>(Roll(static_cast<int>(buttons.size())))]
                        .label);
            } else {
                dialogs.Dismiss();
            }
            return;
        }
        // A full-screen ad holds the game, as on a phone: a player mostly watches it to its end.
        if (auto* networks = runtime().FindService<AdNetworks>();
            networks != nullptr && networks->Showing() && Roll(3) != 0) {
            ReportAd();
            return;
        }
        // Each level is driven by the autopilot (two in three) or by hand, the choice held to its
        // end. The player mostly watches the autopilot, so that the level gets a fair chance to
        // end; driving by hand, the player moves the sliders more often and usually fails.
        Autopilot& autopilot = AutopilotOf(runtime());
        const bool inLevel = PlayingALevel();
        if (inLevel && !wasInLevel) {
            autopilot.SetEnabled(Roll(3) != 0);
        }
        wasInLevel = inLevel;
        if (inLevel && Roll(autopilot.enabled() ? 48 : 4) != 0) {
            return;
        }
        // The odds of each kind of move, in the menus and in a level.
        enum Kind { kBack, kReachability, kAdReport, kSlider, kAutopilot, kClick, kKinds };
        static constexpr int kMenuOdds[kKinds] = {1, 2, 6, 3, 4, 24};
        static constexpr int kLevelOdds[kKinds] = {1, 1, 4, 12, 0, 4};
        const int* odds = inLevel ? kLevelOdds : kMenuOdds;
        int roll = Roll(std::accumulate(odds, odds + kKinds, 0));
        int kind = 0;
        while (roll >= odds[kind]) {
            roll -= odds[kind++];
        }
        switch (kind) {
            case kBack:
                runtime().input().QueueBackKey();
                break;
            case kReachability:
                runtime().application().internetReachable = Roll(3) != 0;
                break;
            case kAdReport:
                ReportAd();
                break;
            case kSlider:
                inLevel && !autopilot.enabled() && Roll(2) == 0 ? FlatOut() : MoveASlider();
                break;
            case kAutopilot:
                autopilot.SetEnabled(Roll(5) != 0);
                break;
            default:
                ClickAButton();
                break;
        }
    }

    bool wasInLevel = false;  ///< at the last move
    // A run that has not ended a level both ways, watched a video and bought a train by then
    // has lost its way.
    static constexpr int kCoverWithinMinutes = 60;

    bool Covered() const {
        return completed > 0 && failed > 0 && ledger && ledger->videos() > 0 &&
               ledger->purchases() > 0;
    }

    std::optional<CoinLedger> ledger;
    std::set<std::size_t> menuCounts;  ///< every count seen at the main menu
    std::string state;                 ///< the game state, as the trace last told it
    int completed = 0;
    int failed = 0;

    // Every change of state and write of the balance since the last look, in order.
    void CheckCoins() {
        if (!ledger && StoreManager::storeManager) {
            ledger.emplace(*StoreManager::storeManager);
        }
        for (const Json& event : trace) {
            const std::string type = event.value("type", "");
            if (type == "state") {
                state = event.value("to", "");
                completed += state == "LevelComplete" ? 1 : 0;
                failed += state == "LevelFailed" ? 1 : 0;
                continue;
            }
            if (type == "ad" && ledger && event.value("kind", "") == "rewarded") {
                if (event.value("op", "") == "show") {
                    ledger->SawRewardedShow();
                } else if (event.value("op", "") == "refused") {
                    ledger->SawRefusedShow();
                }
                continue;
            }
            if (type != "prefs" || (event.value("key", "") != "TotalCoinsEarned" &&
                                    event.value("op", "") != "delete-all")) {
                continue;
            }
            ASSERT_EQ(event.value("op", ""), "set") << "the balance was deleted: " << event;
            ASSERT_TRUE(ledger) << "coins moved before the wallet existed";
            const std::string unexplained =
                ledger->Record(event.at("value").get<std::int64_t>(), PlayingALevel());
            ASSERT_TRUE(unexplained.empty()) << unexplained;
        }
        ClearTrace();
        if (ledger) {
            ASSERT_GE(ledger->balance(), 0);
            ASSERT_EQ(ledger->balance(), ledger->credited() - ledger->spent());
            ASSERT_EQ(platform->prefs()->GetInt("TotalCoinsEarned", 0), ledger->balance());
        }
    }

    // The end of the log, to see what led to a fault.
    std::string LastLines(std::size_t count) const {
        std::string text = "the log before it:\n";
        for (std::size_t i = log.size() > count ? log.size() - count : 0; i < log.size(); ++i) {
            text += "  " + log[i].second + "\n";
        }
        return text;
    }

    // What is on disk now is a save file a later start can read.
    void CheckSavedFile() {
        std::ifstream file(root / "data" / "prefs.json", std::ios::binary);
        if (!file) {
            return;  // nothing written yet
        }
        std::ostringstream text;
        text << file.rdbuf();
        const Result<PrefMap> parsed = ParsePrefs(text.str());
        ASSERT_TRUE(parsed) << "the saved file does not load: " << parsed.error();
    }

    void CheckInvariants(std::size_t& peakObjects) {
        // The game's own report of a network's failed show is an error line by design; any
        // other error line is a fault.
        auto errors = Logged(LogLevel::Error);
        std::erase(errors, std::string("The ad failed to be shown."));
        ASSERT_TRUE(errors.empty()) << "error: " << errors.front() << "\n" << LastLines(30);
        CheckCoins();
        if (HasFatalFailure()) {
            return;
        }
        if (MenuHandler::menuHandler && !runtime().Find("Loading-Screen")) {
            // Exactly one of the two top-level screens once the overlays have gone.
            const bool menu = static_cast<bool>(MenuHandler::menuHandler->SpawnedMainMenu);
            const bool gameplay = static_cast<bool>(MenuHandler::menuHandler->SpawnedGameplay);
            ASSERT_NE(menu, gameplay);
            // Back at the menu, whatever the levels made must have gone again.
            if (menu && !runtime().GetService<Dialogs>().IsOpen()) {
                const std::size_t count = runtime().ObjectCount();
                menuCounts.insert(count);
                ASSERT_LE(count, *menuCounts.begin() + 32) << "objects are left behind at the menu";
            }
        }
        peakObjects = std::max(peakObjects, runtime().ObjectCount());
        ASSERT_LT(runtime().ObjectCount(), 2000u) << "objects are leaking";
    }
};

TEST_P(Soak, ARandomPlayerBreaksNothing) {
    Boot([](PlatformOptions& o) { o.seed = 0x50a6; });
    std::size_t peakObjects = 0;
    // Four moves a second for the minutes asked, then on until the run has been everywhere it
    // is meant to go (a purchase needs several levels' coins first), within a bound.
    constexpr int kMovesAMinute = 60 * 4;
    const int least = static_cast<int>(SoakMinutes() * kMovesAMinute);
    const int most = std::max(least, kCoverWithinMinutes * kMovesAMinute);
    int move = 0;
    for (; move < most && (move < least || !Covered()); ++move) {
        Move();
        for (int frame = 0; frame < 15; ++frame) {
            Frame();
        }
        CheckInvariants(peakObjects);
        if (move % 20 == 0) {
            CheckSavedFile();
        }
        if (HasFatalFailure()) {
            return;
        }
    }
    // Whatever was saved can be read back by a later start.
    ASSERT_TRUE(platform->prefs()->Save());
    PrefsStore::Options options;
    options.directory = root / "data";
    PrefsStore again(options, [](LogLevel, const std::string&) {});
    again.Load();
    EXPECT_EQ(again.GetInt("TotalCoinsEarned", -1),
              platform->prefs()->GetInt("TotalCoinsEarned", -1));
    ASSERT_TRUE(ledger);
    std::cout << "soaked " << move / kMovesAMinute << " game minutes: " << completed
              << " levels completed, " << failed << " failed, " << ledger->videos() << " videos, "
              << ledger->purchases() << " purchases; " << ledger->credited() << " coins credited, "
              << ledger->spent() << " spent; peak " << peakObjects << " objects, "
              << menuCounts.size() << " object counts at the menu\n";
    // The run went where it was meant to: levels ended both ways, and the ledger saw rewards,
    // videos and prices.
    EXPECT_GT(completed, 0);
    EXPECT_GT(failed, 0);
    EXPECT_GT(ledger->videos(), 0);
    EXPECT_GT(ledger->purchases(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, ::testing::ValuesIn(SoakSeeds()));

}  // namespace
}  // namespace trainsim::game_test
