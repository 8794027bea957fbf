// The manager's load and request operations, one per network and kind, and the handlers they
// attach to the ads they ask for. A request that throws is a load that failed: the next show
// of that placement asks again.
#include <memory>
#include "ads/AdsManager.h"

#include "platform/adnetworks/AdNetworks.h"
#include "platform/adnetworks/AdTrace.h"
#include "platform/adnetworks/ChartboostClient.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

void AdsManager::RequestAdmobInterstitialAd() {
    NetworkCall(ad_network::kAdMob, "interstitial load", [this] {
        Interstitial = networks().admob().CreateInterstitial(AdmobInterstitialId);
        Interstitial->LoadAd(AdRequest{});
    });
}

void AdsManager::RequestAdmobRewardedAd() {
    NetworkCall(ad_network::kAdMob, "rewarded load", [this] {
        RewardBasedVideo = networks().admob().RewardBasedVideo();
        // The one rewarded-video object lives for the run: one handler, or one reward pays
        // twice.
        if (!rewardHandlerAttached_) {
            RewardBasedVideo->OnAdRewarded.AddListener(
                Bound(&AdsManager::HandleRewardBasedVideoRewarded));
            // Closed before its reward: the show is over and a late reward is stale.
            RewardBasedVideo->OnAdClosed.AddListener(
                [self = Ref<AdsManager>(this)](AdMobRewardBasedVideo&) {
                    if (AdsManager* manager = self.Get()) {
                        manager->rewardLedger_.Ended(ad_network::kAdMob);
                    }
                });
            rewardHandlerAttached_ = true;
        }
        RewardBasedVideo->LoadAd(AdRequest{}, AdmobRewardedId);
    });
}

void AdsManager::ConfigureAdColonyAd() {
    AdColonyAppOptions options;
    options.userId = "foo";
    options.adOrientation = AdOrientation::Landscape;
    options.gdprRequired = true;
    options.gdprConsentString = "1";
    NetworkCall(ad_network::kAdColony, "configure", [&] {
        networks().adColony().Configure(AdColonyAppId, options,
                                        {AdColonySimpleZone, AdColonyRewardedZone});
    });
    OverridedAdColonyMethords();
    RequestSimpleAdColonyInterstitial();
    RequestRewardedAdColonyInterstitial();
}

void AdsManager::OverridedAdColonyMethords() {
    AdColonyClient& adColony = networks().adColony();
    const Ref<AdsManager> self(this);
    adColony.OnRequestInterstitial.AddListener([self](Ref<AdColonyInterstitial> ad) {
        if (AdsManager* manager = self.Get()) {
            manager->_ad = ad;
        }
    });
    adColony.OnExpiring.AddListener([self](Ref<AdColonyInterstitial>) {
        if (AdsManager* manager = self.Get()) {
            manager->NetworkCall(ad_network::kAdColony, "rewarded load", [manager] {
                manager->networks().adColony().RequestInterstitialAd(manager->AdColonyRewardedZone,
                                                                     nullptr);
            });
        }
    });
    adColony.OnRewardGranted.AddListener(
        [self](const std::string& zone, bool success, const std::string&, std::int32_t) {
            AdsManager* manager = self.Get();
            if (manager == nullptr) {
                return;
            }
            // A reward the network says was not granted pays nothing.
            if (!success) {
                manager->runtime().log().Info("QX Ads SDK Logs: AdColony reward not granted for " +
                                              zone);
                manager->rewardLedger_.Ended(ad_network::kAdColony);
                return;
            }
            manager->PayReward(ad_network::kAdColony, "reward");
        });
}

void AdsManager::RequestSimpleAdColonyInterstitial() {
    NetworkCall(ad_network::kAdColony, "interstitial load", [this] {
        networks().adColony().RequestInterstitialAd(AdColonySimpleZone, nullptr);
    });
}

void AdsManager::RequestRewardedAdColonyInterstitial() {
    AdColonyAdOptions options;
    options.showPrePopup = false;
    options.showPostPopup = false;
    NetworkCall(ad_network::kAdColony, "rewarded load", [&] {
        networks().adColony().RequestInterstitialAd(AdColonyRewardedZone, &options);
    });
}

void AdsManager::LoadFacebookInterstitial() {
    NetworkCall(ad_network::kFacebook, "interstitial load",
                [this] { LoadFacebookInterstitialNow(); });
}

void AdsManager::LoadFacebookInterstitialNow() {
    const Ref<::trainsim::FacebookInterstitialAd> ad =
        networks().facebook().CreateInterstitial(FacebookInterstitalId);
    FacebookInterstitialAd = ad;
    ad->Register(gameObject());
    const Ref<AdsManager> self(this);
    // Only the ad held counts: an older one finishing its load is not the one a show would use.
    ad->InterstitialAdDidLoad.AddListener([self, ad] {
        if (AdsManager* manager = self.Get();
            manager != nullptr && manager->FacebookInterstitialAd == ad) {
            manager->IsFacebookInterstitialAdLoaded = true;
        }
    });
    ad->LoadAd();
}

void AdsManager::LoadFacebookRewardedAd() {
    NetworkCall(ad_network::kFacebook, "rewarded load", [this] { LoadFacebookRewardedAdNow(); });
}

void AdsManager::LoadFacebookRewardedAdNow() {
    const Ref<::trainsim::FacebookRewardedVideoAd> ad =
        networks().facebook().CreateRewardedVideo(FacebookRewardedId);
    FacebookRewardedVideoAd = ad;
    // This ad's show number, set when the manager shows it.
    const auto show = std::make_shared<std::uint64_t>(0);
    facebookRewardedShow_ = show;
    ad->Register(gameObject());
    const Ref<AdsManager> self(this);
    auto say = [self](std::string line) {
        return [self, line = std::move(line)] {
            if (AdsManager* manager = self.Get()) {
                manager->runtime().log().Info(line);
            }
        };
    };
    ad->RewardedVideoAdDidLoad.AddListener([self, ad] {
        AdsManager* manager = self.Get();
        if (manager == nullptr) {
            return;
        }
        manager->runtime().log().Info("RewardedVideo ad loaded.");
        if (manager->FacebookRewardedVideoAd == ad) {
            manager->IsFacebookRewardedAdLoaded = true;
            manager->CloseFacebookRewardedAd = false;
        }
    });
    ad->RewardedVideoAdDidFailWithError.AddListener([self](const std::string& error) {
        if (AdsManager* manager = self.Get()) {
            manager->runtime().log().Info("RewardedVideo ad failed to load with error: " + error);
        }
    });
    ad->RewardedVideoAdWillLogImpression.AddListener(say("RewardedVideo ad logged impression."));
    ad->RewardedVideoAdDidClick.AddListener(say("RewardedVideo ad clicked."));
    ad->RewardedVideoAdDidSucceed.AddListener(say("Rewarded video ad validated by server"));
    ad->RewardedVideoAdDidFail.AddListener(
        say("Rewarded video ad not validated, or no response from server"));
    ad->RewardedVideoAdDidClose.AddListener([self, ad, show] {
        AdsManager* manager = self.Get();
        if (manager == nullptr) {
            return;
        }
        manager->runtime().log().Info("Rewarded video ad did close.");
        // A close for an ad the manager never showed, or one already closed, is not this ad's
        // to end: it pays nothing and the ad stays as it is.
        if (*show == 0) {
            TraceAdIgnored(manager->runtime().trace(), ad_network::kFacebook, AdKind::rewarded,
                           "closed", "no show started");
            return;
        }
        manager->CloseFacebookRewardedAd = true;
        manager->PayReward(ad_network::kFacebook, "closed", *show);
        *show = 0;
        if (ad) {
            ad->Dispose();
        }
    });
    ad->RewardedVideoAdActivityDestroyed.AddListener([self, show] {
        AdsManager* manager = self.Get();
        if (manager == nullptr) {
            return;
        }
        if (*show != 0) {
            manager->rewardLedger_.Ended(ad_network::kFacebook, *show);
        }
        if (manager->CloseFacebookRewardedAd) {
            return;
        }
        manager->runtime().log().Info(
            "Rewarded video activity destroyed without being closed first.");
        manager->runtime().log().Info("Game should resume. User should not get a reward.");
    });
    ad->LoadAd();
}

void AdsManager::CreateChartboost() {
    NetworkCall(ad_network::kChartboost, "start",
                [this] { networks().chartboost().Start(ChartboostAppId, ChartboostAppSignature); });
    const char* locations[] = {chartboost_location::kHomeScreen, chartboost_location::kDefault,
                               chartboost_location::kMainMenu};
    for (const char* location : locations) {
        NetworkCall(ad_network::kChartboost, "interstitial cache",
                    [&] { networks().chartboost().CacheInterstitial(location); });
    }
    for (const char* location : locations) {
        NetworkCall(ad_network::kChartboost, "rewarded cache",
                    [&] { networks().chartboost().CacheRewardedVideo(location); });
    }
    ListenToChartboost();
}

// A completed rewarded video pays the video reward, as the other networks' rewards do.
void AdsManager::ListenToChartboost() {
    ChartboostClient& chartboost = networks().chartboost();
    const Ref<AdsManager> self(this);
    chartboost.OnRewardedVideoCompleted.AddListener([self](const std::string&) {
        if (AdsManager* manager = self.Get()) {
            manager->PayReward(ad_network::kChartboost, "reward");
        }
    });
    chartboost.OnRewardedVideoClosed.AddListener([self](const std::string&) {
        if (AdsManager* manager = self.Get()) {
            manager->rewardLedger_.Ended(ad_network::kChartboost);
        }
    });
}

}  // namespace trainsim
