// A seeded random player on the shipped game: clicks on whatever can be clicked, slider moves,
// back keys, reachability flips and ad-network reports in any order, with the game's
// invariants checked after every move. TRAINSIM_SOAK_MINUTES makes the run longer and
// TRAINSIM_SOAK_SEEDS ("1,2,3") picks the players.
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "apps/game/Autopilot.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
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
            levelCredits_.insert(reward);
            levelCredits_.insert(reward / 4);
        }
        for (const std::int32_t price : wallet.CostOfProduct) {
            prices_.insert(price);
        }
    }

    // The error for a write of the balance that nothing explains; empty when it is explained.
    std::string Record(std::int64_t written) {
        const std::int64_t change = written - balance_;
        balance_ = written;
        if (change >= 0 && credits_.contains(change)) {
            // A video's reward only after a rewarded show that started, one per show.
            if (change == videoReward_ && change != GameConstants::FirstTimeEntryCoins &&
                !LevelCredit(change)) {
                if (videosShown_ == 0) {
                    return "a video reward of " + std::to_string(change) + " with no video shown";
                }
                --videosShown_;
            }
            credited_ += change;
            return {};
        }
        if (change <= 0 && prices_.contains(-change)) {
            spent_ -= change;
            return {};
        }
        return "the balance moved by " + std::to_string(change) + " to " + std::to_string(written);
    }

    // A rewarded video went on screen: one video reward may follow.
    void SawRewardedShow() { ++videosShown_; }
    void SawRefusedShow() { videosShown_ = videosShown_ > 0 ? videosShown_ - 1 : 0; }
    std::int64_t balance() const { return balance_; }
    std::int64_t credited() const { return credited_; }
    std::int64_t spent() const { return spent_; }

private:
    bool LevelCredit(std::int64_t change) const { return levelCredits_.contains(change); }

    std::int64_t videoReward_;
    std::int64_t videosShown_ = 0;
    std::set<std::int64_t> levelCredits_;
    std::set<std::int64_t> credits_;
    std::set<std::int64_t> prices_;
    std::int64_t balance_ = 0;
    std::int64_t credited_ = 0;
    std::int64_t spent_ = 0;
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
        switch (Roll(10)) {
            case 0:
                runtime().input().QueueBackKey();
                break;
            case 1: {
                runtime().application().internetReachable = Roll(3) != 0;
                break;
            }
            case 2: {
                static const char* const kNetworks[] = {"AdMob", "VideoAds", "Facebook", "AdColony",
                                                        "Chartboost"};
                static const char* const kEvents[] = {"loaded", "failed",   "shown",  "reward",
                                                      "closed", "finished", "skipped"};
                SandboxReport report;
                report.kind = Roll(2) == 0 ? AdKind::interstitial : AdKind::rewarded;
                report.event = kEvents[Roll(7)];
                runtime().GetService<AdNetworks>().Report(kNetworks[Roll(5)], report);
                break;
            }
            case 3: {
                const auto sliders = Reachable<Slider>();
                if (!sliders.empty()) {
                    Slider& s =
                        *sliders[static_cast<std::size_t>(Roll(static_cast<int>(sliders.size())))];
                    s.SetValue(s.minValue +
                               (s.maxValue - s.minValue) * static_cast<float>(Roll(101)) / 100.0f);
                }
                break;
            }
            case 4:
                AutopilotOf(runtime()).SetEnabled(Roll(2) == 0);
                break;
            default: {
                const auto buttons = Reachable<Button>();
                if (!buttons.empty()) {
                    Click(
                        buttons[static_cast<std::size_t>(Roll(static_cast<int>(buttons.size())))]);
                }
                break;
            }
        }
    }

    std::optional<CoinLedger> ledger;
    std::set<std::size_t> menuCounts;  ///< every count seen at the main menu

    // Every write of the balance since the last look, in order.
    void CheckCoins() {
        if (!ledger && StoreManager::storeManager) {
            ledger.emplace(*StoreManager::storeManager);
        }
        if (ledger) {
            // Rewarded shows the networks took: a refused one is followed by its refusal.
            for (const Json& event : Traced("ad")) {
                if (event.value("kind", "") != "rewarded") {
                    continue;
                }
                if (event.value("op", "") == "show") {
                    ledger->SawRewardedShow();
                } else if (event.value("op", "") == "refused") {
                    ledger->SawRefusedShow();
                }
            }
        }
        for (const Json& event : Traced("prefs")) {
            if (event.value("key", "") != "TotalCoinsEarned" &&
                event.value("op", "") != "delete-all") {
                continue;
            }
            ASSERT_EQ(event.value("op", ""), "set") << "the balance was deleted: " << event;
            ASSERT_TRUE(ledger) << "coins moved before the wallet existed";
            const std::string unexplained = ledger->Record(event.at("value").get<std::int64_t>());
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
    const int moves = static_cast<int>(SoakMinutes() * 60.0 * 4.0);  // four moves a second
    for (int move = 0; move < moves; ++move) {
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
    std::cout << "soaked " << SoakMinutes() << " game minutes, peak " << peakObjects << " objects, "
              << (ledger ? ledger->credited() : 0) << " coins credited, "
              << (ledger ? ledger->spent() : 0) << " spent, " << menuCounts.size()
              << " object counts at the menu\n";
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, ::testing::ValuesIn(SoakSeeds()));

}  // namespace
}  // namespace trainsim::game_test
