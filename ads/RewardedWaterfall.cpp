// Rewarded videos: the five-slot walk, each network's rewarded show, and the dialog when no
// network has one.
#include <memory>
#include <string_view>

#include "ads/AdsManager.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/adnetworks/AdTrace.h"
#include "platform/adnetworks/ChartboostClient.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

namespace {
using RewardedSlot = RewardedAds::AdPriority;
}

void AdsManager::ShowRewardedAd() {
    if (!online()) {
        return;
    }
    using DisplayOn = bool (AdsManager::*)(const RewardedAds&);
    static constexpr struct {
        DisplayOn display;
        const char* line;
    } kSlots[] = {
        {&AdsManager::DisplayFirstRewardedAd,
         "QX AD Stuff : 1st Rewarded Priority Ad on Element was sucessfull"},
        {&AdsManager::DisplaySecondRewardedAd,
         "QX AD Stuff : 2nd Rewarded Priority Ad on Element was sucessfull"},
        {&AdsManager::DisplayThirdRewardedAd,
         "QX AD Stuff : 3rd Rewarded Priority Ad on Element was sucessfull"},
        {&AdsManager::DisplayFourthRewardedAd,
         "QX AD Stuff : 4th Rewarded Priority Ad on Element was sucessfull"},
        {&AdsManager::DisplayFifthRewardedAd,
         "QX AD Stuff : 5th Rewarded Priority Ad on Element was sucessfull"},
    };
    for (const auto& slot : kSlots) {
        if ((this->*slot.display)(rewardedAds)) {
            runtime().log().Info(slot.line);
            return;
        }
    }
    const Ref<AdsManager> self(this);
    auto say = [self](const char* line) {
        return [self, line] {
            if (AdsManager* manager = self.Get()) {
                manager->runtime().log().Info(line);
            }
        };
    };
    NativeDialog dialog;
    dialog.title = "Ad not available";
    dialog.message = "Sorry rewarded ad not available, please try again later.";
    dialog.buttons.push_back({"Ok", say("QX Ads SDK Logs: Rewarded ad not available")});
    dialog.onDismiss = say("dismiss listener");
    dialogs().Show(std::move(dialog));
}

bool AdsManager::DisplayFirstRewardedAd(const RewardedAds& temp) {
    return ShowRewardedOf(temp.FirstPriority);
}
bool AdsManager::DisplaySecondRewardedAd(const RewardedAds& temp) {
    return ShowRewardedOf(temp.SecondPriority);
}
bool AdsManager::DisplayThirdRewardedAd(const RewardedAds& temp) {
    return ShowRewardedOf(temp.ThirdPriority);
}
bool AdsManager::DisplayFourthRewardedAd(const RewardedAds& temp) {
    return ShowRewardedOf(temp.ForuthPriority);
}
bool AdsManager::DisplayFifthRewardedAd(const RewardedAds& temp) {
    return ShowRewardedOf(temp.FifthPriority);
}

bool AdsManager::ShowRewardedOf(RewardedSlot slot) {
    switch (slot) {
        case RewardedSlot::VideoAds:
            return ShowVideoAdsRewardedAd();
        case RewardedSlot::AdColony:
            return ShowAdColonyRewardedAd();
        case RewardedSlot::Chartboost:
            return DisplayChartboostRewardedAds();
        case RewardedSlot::Facebook:
            return ShowFacebookRewardedVideoAd();
        case RewardedSlot::Admob:
            return ShowAdmobRewardedAd();
    }
    return false;  // a value no network stands for
}

// A show that throws counts as no video: the walk goes on to the next slot, and nothing the
// network reports later about that show pays a reward where the game can tell.
bool AdsManager::ShowVideoAdsRewardedAd() {
    bool shown = false;
    // Cleared when the show does not happen, so a result the library reports anyway is dropped.
    const auto live = std::make_shared<bool>(true);
    NetworkCall(ad_network::kVideoAds, "rewarded show", [&] {
        VideoAdsClient& videoAds = networks().videoAds();
        const auto content = videoAds.GetPlacementContent(VideoAdsRewardedPlacement);
        if (!content || !content->isAd) {
            return;
        }
        const std::uint64_t show = rewardLedger_.Started(ad_network::kVideoAds);
        videoAds.Show(*content, [live, show, self = Ref<AdsManager>(this)](ShowResult result) {
            AdsManager* manager = self.Get();
            if (manager != nullptr && *live) {
                manager->HandleShowResultOf(show, result);
            }
        });
        shown = true;
    });
    *live = shown;
    if (!shown) {
        rewardLedger_.Ended(ad_network::kVideoAds);
    }
    return shown;
}

bool AdsManager::ShowAdColonyRewardedAd() {
    bool shown = false;
    if (_ad) {
        const Ref<AdColonyInterstitial> ad = _ad;
        // A shown ad is spent: the slot waits for the next delivery.
        _ad = {};
        rewardLedger_.Started(ad_network::kAdColony);
        NetworkCall(ad_network::kAdColony, "rewarded show",
                    [&] { shown = networks().adColony().ShowAd(*ad); });
        if (!shown) {
            rewardLedger_.Ended(ad_network::kAdColony);
        }
    }
    RequestRewardedAdColonyInterstitial();
    return shown;
}

bool AdsManager::DisplayChartboostRewardedAds() {
    std::string_view shownAt;
    NetworkCall(ad_network::kChartboost, "rewarded show", [&] {
        ChartboostClient& chartboost = networks().chartboost();
        for (const char* location :
             {chartboost_location::kDefault, chartboost_location::kMainMenu}) {
            if (chartboost.HasRewardedVideo(location)) {
                rewardLedger_.Started(ad_network::kChartboost);
                chartboost.ShowRewardedVideo(location);
                shownAt = location;
                return;
            }
        }
    });
    if (shownAt.empty()) {
        rewardLedger_.Ended(ad_network::kChartboost);  // a show that threw
    }
    const auto cache = [this](const char* location) {
        NetworkCall(ad_network::kChartboost, "rewarded cache",
                    [&] { CacheChartboost(AdKind::rewarded, location); });
    };
    // Default is always cached again; Main Menu unless Default had the video.
    if (shownAt != chartboost_location::kDefault) {
        cache(chartboost_location::kMainMenu);
    }
    cache(chartboost_location::kDefault);
    return !shownAt.empty();
}

bool AdsManager::ShowFacebookRewardedVideoAd() {
    // A loaded video closed before it was shown has been disposed of: nothing is loaded.
    if (!FacebookRewardedVideoAd) {
        IsFacebookRewardedAdLoaded = false;
    }
    bool shown = false;
    if (IsFacebookRewardedAdLoaded) {
        IsFacebookRewardedAdLoaded = false;
        const Ref<::trainsim::FacebookRewardedVideoAd> ad = FacebookRewardedVideoAd;
        *facebookRewardedShow_ = rewardLedger_.Started(ad_network::kFacebook);
        NetworkCall(ad_network::kFacebook, "rewarded show", [&] { shown = ad->Show(); });
        // Its close would pay the reward: an ad whose show threw is let go unseen.
        if (!shown) {
            rewardLedger_.Ended(ad_network::kFacebook);
            NetworkCall(ad_network::kFacebook, "rewarded dispose", [&] {
                if (ad) {
                    ad->Dispose();
                }
            });
        }
    }
    LoadFacebookRewardedAd();
    return shown;
}

bool AdsManager::ShowAdmobRewardedAd() {
    bool shown = false;
    NetworkCall(ad_network::kAdMob, "rewarded show", [&] {
        if (RewardBasedVideo && RewardBasedVideo->IsLoaded()) {
            rewardLedger_.Started(ad_network::kAdMob);
            RewardBasedVideo->Show();
            shown = true;
        }
    });
    if (!shown) {
        rewardLedger_.Ended(ad_network::kAdMob);
    }
    RequestAdmobRewardedAd();
    return shown;
}

void AdsManager::HandleShowResult(ShowResult result) {
    HandleShowResultOf(0, result);
}

void AdsManager::HandleShowResultOf(std::uint64_t show, ShowResult result) {
    if (!online()) {
        return;
    }
    switch (result) {
        case ShowResult::Failed:
            runtime().log().Error("The ad failed to be shown.");
            rewardLedger_.Ended(ad_network::kVideoAds, show);
            break;
        case ShowResult::Skipped:
            runtime().log().Info("The ad was skipped before reaching the end.");
            rewardLedger_.Ended(ad_network::kVideoAds, show);
            break;
        case ShowResult::Finished:
            runtime().log().Info("The ad was successfully shown.");
            PayReward(ad_network::kVideoAds, "finished", show);
            break;
    }
}

void AdsManager::HandleRewardBasedVideoRewarded(AdMobRewardBasedVideo&, const AdMobReward&) {
    PayReward(ad_network::kAdMob, "reward");
}

void AdsManager::PayReward(std::string_view network, std::string_view report, std::uint64_t show) {
    const std::string refused = rewardLedger_.Claim(network, show);
    if (!refused.empty()) {
        TraceAdIgnored(runtime().trace(), network, AdKind::rewarded, report, refused);
        return;
    }
    RaiseRewardedAdShown();
}

void AdsManager::RaiseRewardedAdShown() {
    OnRewardedAdShown.Invoke();
}

}  // namespace trainsim
