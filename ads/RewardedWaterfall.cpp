// Rewarded videos: the five-slot walk, each network's rewarded show, and the dialog when no
// network has one.
#include "ads/AdsManager.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/adnetworks/ChartboostClient.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

namespace {
using Slot = RewardedAds::AdPriority;
}

void AdsManager::ShowRewardedAd() {
    if (!online()) {
        return;
    }
    using Display = bool (AdsManager::*)(const RewardedAds&);
    static constexpr struct {
        Display display;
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

bool AdsManager::ShowRewardedOf(Slot slot) {
    switch (slot) {
        case Slot::VideoAds:
            return ShowVideoAdsRewardedAd();
        case Slot::AdColony:
            return ShowAdColonyRewardedAd();
        case Slot::Chartboost:
            return DisplayChartboostRewardedAds();
        case Slot::Facebook:
            return ShowFacebookRewardedVideoAd();
        case Slot::Admob:
            return ShowAdmobRewardedAd();
    }
    return false;  // a value no network stands for
}

bool AdsManager::ShowVideoAdsRewardedAd() {
    VideoAdsClient& videoAds = networks().videoAds();
    const auto content = videoAds.GetPlacementContent(VideoAdsRewardedPlacement);
    if (!content || !content->isAd) {
        return false;
    }
    videoAds.Show(*content, Bound(&AdsManager::HandleShowResult));
    return true;
}

bool AdsManager::ShowAdColonyRewardedAd() {
    if (_ad) {
        networks().adColony().ShowAd(*_ad);
        RequestRewardedAdColonyInterstitial();
        return true;
    }
    RequestRewardedAdColonyInterstitial();
    return false;
}

bool AdsManager::DisplayChartboostRewardedAds() {
    ChartboostClient& chartboost = networks().chartboost();
    if (chartboost.HasRewardedVideo(chartboost_location::kDefault)) {
        chartboost.ShowRewardedVideo(chartboost_location::kDefault);
        chartboost.CacheRewardedVideo(chartboost_location::kDefault);
        return true;
    }
    if (chartboost.HasRewardedVideo(chartboost_location::kMainMenu)) {
        chartboost.ShowRewardedVideo(chartboost_location::kMainMenu);
        chartboost.CacheRewardedVideo(chartboost_location::kMainMenu);
        chartboost.CacheRewardedVideo(chartboost_location::kDefault);
        return true;
    }
    chartboost.CacheRewardedVideo(chartboost_location::kMainMenu);
    chartboost.CacheRewardedVideo(chartboost_location::kDefault);
    return false;
}

bool AdsManager::ShowFacebookRewardedVideoAd() {
    // A loaded video closed before it was shown has been disposed of: nothing is loaded.
    if (!FacebookRewardedVideoAd) {
        IsFacebookRewardedAdLoaded = false;
    }
    if (IsFacebookRewardedAdLoaded) {
        IsFacebookRewardedAdLoaded = false;
        FacebookRewardedVideoAd->Show();
        LoadFacebookRewardedAd();
        return true;
    }
    LoadFacebookRewardedAd();
    return false;
}

bool AdsManager::ShowAdmobRewardedAd() {
    if (RewardBasedVideo && RewardBasedVideo->IsLoaded()) {
        RewardBasedVideo->Show();
        RequestAdmobRewardedAd();
        return true;
    }
    RequestAdmobRewardedAd();
    return false;
}

void AdsManager::HandleShowResult(ShowResult result) {
    if (!online()) {
        return;
    }
    switch (result) {
        case ShowResult::Failed:
            runtime().log().Error("The ad failed to be shown.");
            break;
        case ShowResult::Skipped:
            runtime().log().Info("The ad was skipped before reaching the end.");
            break;
        case ShowResult::Finished:
            runtime().log().Info("The ad was successfully shown.");
            RaiseRewardedAdShown();
            break;
    }
}

void AdsManager::HandleRewardBasedVideoRewarded(AdMobRewardBasedVideo&, const AdMobReward&) {
    RaiseRewardedAdShown();
}

void AdsManager::RaiseRewardedAdShown() {
    OnRewardedAdShown.Invoke();
}

}  // namespace trainsim
