// The four interstitial placements: each walks its five slots and stops at the first network
// that takes the show; a network without an ad is asked for one and the next slot is tried.
#include "ads/AdsManager.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/adnetworks/ChartboostClient.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

namespace {
using InterstitialSlot = AdsDisplayProperties::AdPriority;
}

namespace {
// Which placement the game asked for, whatever the networks then do; the game-flow tests and
// scenarios read these lines.
void NotePlacement(Runtime& runtime, const char* call) {
    runtime.trace().Emit("placement", {{"call", call}});
}
}  // namespace

void AdsManager::ShowGameOverAd() {
    NotePlacement(runtime(), "AdsManager.ShowGameOverAd");
    WalkPlacement(LevelOver);
}
void AdsManager::ShowLevelPauseAd() {
    NotePlacement(runtime(), "AdsManager.ShowLevelPauseAd");
    WalkPlacement(LevelPause);
}
void AdsManager::ShowBackToMenuAd() {
    NotePlacement(runtime(), "AdsManager.ShowBackToMenuAd");
    WalkPlacement(BackToMenu);
}
void AdsManager::ShowOtherAreasAd() {
    NotePlacement(runtime(), "AdsManager.ShowOtherAreasAd");
    WalkPlacement(OtherAreas);
}

bool AdsManager::InterstitialAllowed() const {
    const double cap = config_.InterstitialFrequencyCap;
    return cap <= 0.0 || !lastInterstitial_ || realSeconds_ - *lastInterstitial_ >= cap;
}

bool AdsManager::WalkPlacement(const AdsDisplayProperties& list) {
    if (!online()) {
        return false;
    }
    // Too soon after the last one: the placement passes quietly, nothing asked or shown.
    if (!InterstitialAllowed()) {
        return false;
    }
    using DisplayOn = bool (AdsManager::*)(const AdsDisplayProperties&);
    static constexpr struct {
        DisplayOn display;
        const char* line;
    } kSlots[] = {
        {&AdsManager::DisplayFirstPriortyAd,
         "QX AD Stuff : 1st Priority Ad on Element was sucessfull"},
        {&AdsManager::DisplaySecondPriortyAd,
         "QX AD Stuff : 2nd Priority Ad on Element was sucessfull"},
        {&AdsManager::DisplayThirdPriortyAd,
         "QX AD Stuff : 3rd Priority Ad on Element was sucessfull"},
        {&AdsManager::DisplayFourthPriortyAd,
         "QX AD Stuff : 4th Priority Ad on Element was sucessfull"},
        {&AdsManager::DisplayFifthPriortyAd,
         "QX AD Stuff : 5th Priority Ad on Element was sucessfull"},
    };
    for (const auto& slot : kSlots) {
        if ((this->*slot.display)(list)) {
            lastInterstitial_ = realSeconds_;
            runtime().log().Info(slot.line);
            return true;
        }
    }
    return false;
}

bool AdsManager::DisplayFirstPriortyAd(const AdsDisplayProperties& temp) {
    return ShowInterstitialOf(temp.FirstPriority);
}
bool AdsManager::DisplaySecondPriortyAd(const AdsDisplayProperties& temp) {
    return ShowInterstitialOf(temp.SecondPriority);
}
bool AdsManager::DisplayThirdPriortyAd(const AdsDisplayProperties& temp) {
    return ShowInterstitialOf(temp.ThirdPriority);
}
bool AdsManager::DisplayFourthPriortyAd(const AdsDisplayProperties& temp) {
    return ShowInterstitialOf(temp.FourthPriority);
}
bool AdsManager::DisplayFifthPriortyAd(const AdsDisplayProperties& temp) {
    return ShowInterstitialOf(temp.FifthPriority);
}

bool AdsManager::ShowInterstitialOf(InterstitialSlot slot) {
    switch (slot) {
        case InterstitialSlot::Admob:
            return ShowAdmobInterstitialAd();
        case InterstitialSlot::VideoAds:
            return ShowVideoAdsInterstitial();
        case InterstitialSlot::Facebook:
            return ShowFacebookInterstitial();
        case InterstitialSlot::AdColony:
            return ShowSimpleAdColonyAd();
        case InterstitialSlot::Chartboost:
            return DisplayChartboostAd();
    }
    return false;  // a value no network stands for
}

// A show that throws counts as no ad: the walk goes on to the next slot, and the network is
// asked for a fresh ad as after any show.
bool AdsManager::ShowAdmobInterstitialAd() {
    bool shown = false;
    NetworkCall(ad_network::kAdMob, "interstitial show", [&] {
        // No interstitial held (its request failed earlier) counts as none loaded.
        if (Interstitial && Interstitial->IsLoaded()) {
            Interstitial->Show();
            shown = true;
        }
    });
    RequestAdmobInterstitialAd();
    return shown;
}

bool AdsManager::ShowVideoAdsInterstitial() {
    bool shown = false;
    NetworkCall(ad_network::kVideoAds, "interstitial show", [&] {
        VideoAdsClient& videoAds = networks().videoAds();
        if (!videoAds.IsReady(VideoAdsSimplePlacement)) {
            return;
        }
        const auto content = videoAds.GetPlacementContent(VideoAdsSimplePlacement);
        if (content && content->isAd) {
            videoAds.Show(*content, {});
            shown = true;
        }
    });
    return shown;
}

bool AdsManager::ShowFacebookInterstitial() {
    bool shown = false;
    if (IsFacebookInterstitialAdLoaded) {
        IsFacebookInterstitialAdLoaded = false;
        NetworkCall(ad_network::kFacebook, "interstitial show", [&] {
            FacebookInterstitialAd->Show();
            shown = true;
        });
    }
    LoadFacebookInterstitial();
    return shown;
}

bool AdsManager::ShowSimpleAdColonyAd() {
    bool shown = false;
    if (_ad) {
        const Ref<AdColonyInterstitial> ad = _ad;
        // A shown ad is spent: the slot waits for the next delivery.
        _ad = {};
        NetworkCall(ad_network::kAdColony, "interstitial show",
                    [&] { shown = networks().adColony().ShowAd(*ad); });
    }
    RequestSimpleAdColonyInterstitial();
    return shown;
}

bool AdsManager::DisplayChartboostAd() {
    bool shown = false;
    NetworkCall(ad_network::kChartboost, "interstitial show", [&] {
        ChartboostClient& chartboost = networks().chartboost();
        if (chartboost.HasInterstitial(chartboost_location::kDefault)) {
            chartboost.ShowInterstitial(chartboost_location::kDefault);
            shown = true;
        }
    });
    NetworkCall(ad_network::kChartboost, "interstitial cache",
                [&] { CacheChartboost(AdKind::interstitial, chartboost_location::kDefault); });
    return shown;
}

}  // namespace trainsim
