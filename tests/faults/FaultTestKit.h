// The shipped game played a little before a fault is injected: booted headless on the real
// assets to its main menu, the terms accepted, coins earned from the first start and a shop
// video, a level unlocked by a video, and all of it saved. Then what a later start reads back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/core/GameTestKit.h"

namespace trainsim::fault_test {

using game_test::Json;

// The progress a player would miss: the coins and the levels unlocked.
struct Progress {
    std::int32_t coins = 0;
    std::int32_t unlocked = 0;
    bool operator==(const Progress&) const = default;
};
void PrintTo(const Progress& progress, std::ostream* out);

class FaultTest : public game_test::GameTest {
protected:
    using Tweak = std::function<void(PlatformOptions&)>;

    // Boots to the main menu with its loading overlay gone and the terms accepted.
    void BootToMenu(const Tweak& tweak = {});
    // BootToMenu, then coins and an unlock earned, and the autosave given time to write them.
    // Returns the progress saved.
    Progress BootAndPlay(const Tweak& tweak = {});
    // The shop's free coins, from a video `network` shows and then reports as `paid` (AdMob's
    // "reward", VideoAds' "finished"); expects them credited once.
    void WatchShopVideo(const std::string& network = "AdMob", const std::string& paid = "reward");
    // Level selection's unlock by a video.
    void UnlockALevelByVideo(const std::string& network = "AdMob",
                             const std::string& paid = "reward");
    // Every sandbox network answers every load.
    void FillEveryNetwork();
    // A network's report of the rewarded video shown, delivered in the next frame.
    void ReportRewarded(const std::string& network, const std::string& event);

    // Presses a button of the main-menu canvas ("Main Menu/Shop") and runs a frame.
    void Press(const std::string& path);
    bool MenuUp();
    Progress Now();
    // The game closed, then started again on the same data folder (with `tweak`), to the menu.
    Progress Restart(const Tweak& tweak = {});
    // Frames for `seconds` of game time.
    void Play(double seconds);

    // Warning and error lines since the last ClearLog.
    std::vector<std::string> Complaints() const;
    void ClearLog() { log.clear(); }
};

// The lines in `lines` holding `part`.
std::vector<std::string> Containing(const std::vector<std::string>& lines, const std::string& part);

}  // namespace trainsim::fault_test
