// The outward prompts: rate the game, confirm quitting, the publisher's other games, the
// privacy page, and the Chartboost cross-promotion.
#include "ads/AdsManager.h"
#include "ads/UrlQuery.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/adnetworks/ChartboostClient.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

// Sends the player out of the game or asks before doing so, through native dialogs, links and
// Chartboost ads. The dialogs are handed over with their callbacks and act only when a button is
// pressed, so the calls that show them decide nothing themselves. Cross-promotion instead acts at
// once and keeps its turn in a static toggle, which carries over from one call to the next.
std::string AdsManager::RateLink() {
    // The identifier is encoded so that no character in it can be read as part of the query's own
    // syntax.
    return config_.AppDetailsPage + "?id=" + PercentEncode(runtime().application().identifier);
}

void AdsManager::ShowRateDialoug() {
    const Ref<AdsManager> self(this);
    NativeDialog dialog;
    dialog.title = "Rate Us";
    dialog.message = "Did you like our game? Then rate our game.";
    dialog.buttons.push_back({"Sure", [self] {
                                  // A refused link is logged by the application; the dialog has
                                  // closed either way.
                                  static_cast<void>(
                                      self->runtime().application().OpenURL(self->RateLink()));
                              }});
    dialog.buttons.push_back({"Not interested", {}});
    dialog.onDismiss = [self] {
        if (AdsManager* manager = self.Get()) {
            manager->runtime().log().Info("dismiss listener");
        }
    };
    dialogs().Show(std::move(dialog));
}

void AdsManager::ShowExitMenu() {
    // Runs before the dialog is put up. Its outcome is not looked at: offline, or too soon after
    // the last interstitial, no ad shows and the question still appears.
    ShowOtherAreasAd();
    const Ref<AdsManager> self(this);
    NativeDialog dialog;
    dialog.title = "Exit Game";
    dialog.message = "Do you really want to exit this game?";
    dialog.buttons.push_back({"Yes", [self] { self->runtime().application().Quit(); }});
    dialog.buttons.push_back({"No", {}});
    dialogs().Show(std::move(dialog));
}

void AdsManager::OpenMoreApps() {
    if (!MoreAppsLink.empty()) {
        static_cast<void>(runtime().application().OpenURL(MoreAppsLink));  // logs a refusal
    }
}

std::string AdsManager::PrivacyPolicy() {
    return PrivacyPolicyLink;
}

// Alternates which kind is tried first. From 0, the first call prefers an interstitial and leaves
// 1; the second prefers a rewarded video and leaves 0. Any other value does nothing.
void AdsManager::ShowCrosspromotion() {
    const std::string location = chartboost_location::kMainMenu;
    // The second kind is shown only when the first is missing, and then both are cached again: one
    // was used, the other was not there. With neither ready, nothing is shown or requested.
    auto interstitialFirst = [&] {
        ChartboostClient& chartboost = networks().chartboost();
        if (chartboost.HasInterstitial(location)) {
            chartboost.ShowInterstitial(location);
            CacheChartboost(AdKind::interstitial, location);
        } else if (chartboost.HasRewardedVideo(location)) {
            chartboost.ShowRewardedVideo(location);
            CacheChartboost(AdKind::interstitial, location);
            CacheChartboost(AdKind::rewarded, location);
        }
    };
    // The mirror of the above, with the rewarded video preferred.
    auto rewardedFirst = [&] {
        ChartboostClient& chartboost = networks().chartboost();
        if (chartboost.HasRewardedVideo(location)) {
            chartboost.ShowRewardedVideo(location);
            CacheChartboost(AdKind::rewarded, location);
        } else if (chartboost.HasInterstitial(location)) {
            chartboost.ShowInterstitial(location);
            CacheChartboost(AdKind::interstitial, location);
            CacheChartboost(AdKind::rewarded, location);
        }
    };
    // A throwing Chartboost leaves the toggle turned: the next try starts with the other kind.
    if (CrosspromotionToggle == 0) {
        CrosspromotionToggle = 1;
        NetworkCall(ad_network::kChartboost, "cross-promotion", interstitialFirst);
    } else if (CrosspromotionToggle == 1) {
        CrosspromotionToggle = 0;
        NetworkCall(ad_network::kChartboost, "cross-promotion", rewardedFirst);
    }
}

}  // namespace trainsim
