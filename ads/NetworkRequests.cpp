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

// Asks the networks for ads and attaches the handlers that bring each outcome back to the manager.
// A request goes through NetworkCall, which absorbs a throw, and inside it through loads_.Run,
// which drops the request while one with the same key is still out. The network's answer, good or
// bad, removes the key so that the next request can go. Rewards arrive by the same kind of handler
// and end in PayReward, or in rewardLedger_.Ended when the show is over without one.
std::function<void()> AdsManager::Answers(std::string key) {
    return [self = Ref<AdsManager>(this), key = std::move(key)] {
        // A network may answer after the manager is gone, so the handler looks it up at the time
        // of the call and does nothing if it finds none.
        if (AdsManager* manager = self.Get()) {
            manager->loads_.Answered(key);
        }
    };
}

void AdsManager::RequestAdmobInterstitialAd() {
    // Run and the answer handlers must use the very same key, or the load would count as out for
    // good.
    const std::string key =
        OutstandingLoads::Key(ad_network::kAdMob, AdKind::interstitial, AdmobInterstitialId);
    // The nesting matters: when the load throws, Run first takes the key back and rethrows, then
    // NetworkCall reports it. The other way round, Run would see a success and keep the key.
    NetworkCall(ad_network::kAdMob, "interstitial load", [&] {
        loads_.Run(key, [&] {
            // Replaced only inside Run, so asking again during a load keeps the ad that is
            // loading.
            Interstitial = networks().admob().CreateInterstitial(AdmobInterstitialId);
            const std::function<void()> answered = Answers(key);
            Interstitial->OnAdLoaded.AddListener([answered](AdMobInterstitial&) { answered(); });
            Interstitial->OnAdFailedToLoad.AddListener(
                [answered](AdMobInterstitial&, const std::string&) { answered(); });
            // Loading comes last, so an answer given during the call already finds its listeners.
            Interstitial->LoadAd(FreshRequest());
        });
    });
}

// Attaches the handlers on the first request only, then asks for a load on every call that finds
// none out.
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
            // This key is built once, with the first request, while the Run below builds its own
            // each time. AdmobRewardedId therefore has to stay the same after the first request
            // for the two to match.
            const std::function<void()> answered = Answers(
                OutstandingLoads::Key(ad_network::kAdMob, AdKind::rewarded, AdmobRewardedId));
            RewardBasedVideo->OnAdLoaded.AddListener(
                [answered](AdMobRewardBasedVideo&) { answered(); });
            RewardBasedVideo->OnAdFailedToLoad.AddListener(
                [answered](AdMobRewardBasedVideo&, const std::string&) { answered(); });
            rewardHandlerAttached_ = true;
        }
        loads_.Run(OutstandingLoads::Key(ad_network::kAdMob, AdKind::rewarded, AdmobRewardedId),
                   [&] { RewardBasedVideo->LoadAd(FreshRequest(), AdmobRewardedId); });
    });
}

// The player's choice travels only in the consent string, "1" when Personalised() holds and "0"
// otherwise; gdprRequired is true in both cases.
AdColonyAppOptions AdsManager::AdColonyOptions() const {
    AdColonyAppOptions options;
    options.userId = "foo";
    options.adOrientation = AdOrientation::Landscape;
    options.gdprRequired = true;
    options.gdprConsentString = Personalised() ? "1" : "0";
    return options;
}

void AdsManager::ConfigureAdColonyAd() {
    const AdColonyAppOptions options = AdColonyOptions();
    // Set before the call, so it is true even when Configure throws: it records that configuring
    // was tried.
    adColonyConfigured_ = true;
    NetworkCall(ad_network::kAdColony, "configure", [&] {
        networks().adColony().Configure(AdColonyAppId, options,
                                        {AdColonySimpleZone, AdColonyRewardedZone});
    });
    // The listeners go on before the two requests, so that neither answer can arrive unheard.
    OverridedAdColonyMethords();
    RequestSimpleAdColonyInterstitial();
    RequestRewardedAdColonyInterstitial();
}

// These listeners sit on the client and not on one ad, so they hear every zone and tell loads
// apart by the zone id.
void AdsManager::OverridedAdColonyMethords() {
    AdColonyClient& adColony = networks().adColony();
    const Ref<AdsManager> self(this);
    adColony.OnRequestInterstitial.AddListener([self](Ref<AdColonyInterstitial> ad) {
        if (AdsManager* manager = self.Get()) {
            manager->_ad = ad;
            // A delivery may be null, which empties the slot; only a real ad has a zone to read.
            if (ad) {
                manager->AnsweredAdColony(ad->ZoneId());
            }
        }
    });
    adColony.OnRequestInterstitialFailed.AddListener([self](const std::string& zone) {
        if (AdsManager* manager = self.Get()) {
            manager->AnsweredAdColony(zone);
        }
    });
    adColony.OnExpiring.AddListener([self](Ref<AdColonyInterstitial>) {
        if (AdsManager* manager = self.Get()) {
            // This runs inside the network's own event, so NetworkCall keeps a failed request from
            // throwing back into the library.
            manager->NetworkCall(ad_network::kAdColony, "rewarded load", [manager] {
                manager->RequestAdColony(manager->AdColonyRewardedZone, nullptr);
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
                // Ends the show in the ledger without paying.
                manager->rewardLedger_.Ended(ad_network::kAdColony);
                return;
            }
            manager->PayReward(ad_network::kAdColony, "reward");
        });
}

// Every zone other than the rewarded one counts as interstitial. Requests and answers both take
// their kind from here, so their keys agree: a request for AdColonySimpleZone goes out under the
// interstitial kind and its answer clears that same key.
AdKind AdsManager::AdColonyKindOf(const std::string& zone) const {
    return zone == AdColonyRewardedZone ? AdKind::rewarded : AdKind::interstitial;
}

void AdsManager::AnsweredAdColony(const std::string& zone) {
    loads_.Answered(OutstandingLoads::Key(ad_network::kAdColony, AdColonyKindOf(zone), zone));
}

// Throws what the client throws, so callers wrap it in NetworkCall. The options may be null, and
// otherwise may point at a caller's local, so the pointer is good only for the length of this
// call.
void AdsManager::RequestAdColony(const std::string& zone, const AdColonyAdOptions* options) {
    loads_.Run(OutstandingLoads::Key(ad_network::kAdColony, AdColonyKindOf(zone), zone),
               [&] { networks().adColony().RequestInterstitialAd(zone, options); });
}

void AdsManager::RequestSimpleAdColonyInterstitial() {
    NetworkCall(ad_network::kAdColony, "interstitial load",
                [this] { RequestAdColony(AdColonySimpleZone, nullptr); });
}

void AdsManager::RequestRewardedAdColonyInterstitial() {
    AdColonyAdOptions options;
    options.showPrePopup = false;
    options.showPostPopup = false;
    NetworkCall(ad_network::kAdColony, "rewarded load",
                [&] { RequestAdColony(AdColonyRewardedZone, &options); });
}

// Keeps at most one load out for this unit; the work itself is in LoadFacebookInterstitialNow,
// which has no such guard and should be reached only through here.
void AdsManager::LoadFacebookInterstitial() {
    NetworkCall(ad_network::kFacebook, "interstitial load", [this] {
        loads_.Run(OutstandingLoads::Key(ad_network::kFacebook, AdKind::interstitial,
                                         FacebookInterstitalId),
                   [this] { LoadFacebookInterstitialNow(); });
    });
}

void AdsManager::LoadFacebookInterstitialNow() {
    // The type is written with its full namespace because the member of the same name hides it
    // inside the class.
    const Ref<::trainsim::FacebookInterstitialAd> ad =
        networks().facebook().CreateInterstitial(FacebookInterstitalId);
    // Held before loading starts, since the load handler below compares its ad with this member.
    FacebookInterstitialAd = ad;
    ad->Register(gameObject());
    const Ref<AdsManager> self(this);
    const std::function<void()> answered = Answers(
        OutstandingLoads::Key(ad_network::kFacebook, AdKind::interstitial, FacebookInterstitalId));
    ad->InterstitialAdDidLoad.AddListener(answered);
    ad->InterstitialAdDidFailWithError.AddListener([answered](const std::string&) { answered(); });
    // Only the ad held counts: an older one finishing its load is not the one a show would use.
    ad->InterstitialAdDidLoad.AddListener([self, ad] {
        if (AdsManager* manager = self.Get();
            manager != nullptr && manager->FacebookInterstitialAd == ad) {
            // ShowFacebookInterstitial clears this flag before it shows the ad, so one load allows
            // one show.
            manager->IsFacebookInterstitialAdLoaded = true;
        }
    });
    ad->LoadAd();
}

void AdsManager::LoadFacebookRewardedAd() {
    NetworkCall(ad_network::kFacebook, "rewarded load", [this] {
        loads_.Run(
            OutstandingLoads::Key(ad_network::kFacebook, AdKind::rewarded, FacebookRewardedId),
            [this] { LoadFacebookRewardedAdNow(); });
    });
}

// Creates a rewarded ad with a show number of its own and pays for it when it closes, not when it
// loads or is validated. Call it through LoadFacebookRewardedAd, which keeps a second load from
// starting beside the first.
void AdsManager::LoadFacebookRewardedAdNow() {
    const Ref<::trainsim::FacebookRewardedVideoAd> ad =
        networks().facebook().CreateRewardedVideo(FacebookRewardedId);
    FacebookRewardedVideoAd = ad;
    // This ad's show number, set when the manager shows it.
    const auto show = std::make_shared<std::uint64_t>(0);
    // The manager and this ad's handlers share one counter. A later load makes a new one, so an
    // older ad that closes afterwards still reads its own number and not the newer ad's.
    facebookRewardedShow_ = show;
    ad->Register(gameObject());
    const Ref<AdsManager> self(this);
    const std::function<void()> answered =
        Answers(OutstandingLoads::Key(ad_network::kFacebook, AdKind::rewarded, FacebookRewardedId));
    ad->RewardedVideoAdDidLoad.AddListener(answered);
    ad->RewardedVideoAdDidFailWithError.AddListener([answered](const std::string&) { answered(); });
    // Builds a handler that does no more than log its line while the manager is alive.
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
        // An older ad may finish loading after it was replaced; it is logged but must not mark the
        // held ad as ready.
        if (manager->FacebookRewardedVideoAd == ad) {
            manager->IsFacebookRewardedAdLoaded = true;
            // Cleared for the new ad, so that the activity handler below does not take an earlier
            // close for this one's.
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
    // The server's verdict is only logged, here and in the next handler; neither changes what the
    // close pays.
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
        // Tells the activity handler that the show ended by a close, so it stays quiet afterwards.
        manager->CloseFacebookRewardedAd = true;
        // The number names the show being paid and is then zeroed. If the show was 3, the first
        // close pays for 3 and a second one finds 0 and is only traced.
        manager->PayReward(ad_network::kFacebook, "closed", *show);
        *show = 0;
        if (ad) {
            ad->Dispose();
        }
    });
    // Covers a screen that goes away without a close: the show ends in the ledger unpaid. After a
    // normal close the number is already 0 and the flag is set, so nothing happens here.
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

// Starts the network, listens, then caches both kinds at three locations, six requests in all. A
// Start that throws does not stop the later steps.
void AdsManager::CreateChartboost() {
    NetworkCall(ad_network::kChartboost, "start",
                [this] { networks().chartboost().Start(ChartboostAppId, ChartboostAppSignature); });
    // Has to come before the caching, because these listeners are what clear the keys of the
    // loads.
    ListenToChartboost();
    const char* locations[] = {chartboost_location::kHomeScreen, chartboost_location::kDefault,
                               chartboost_location::kMainMenu};
    for (const char* location : locations) {
        // Each location gets its own NetworkCall, so one that throws does not keep the others from
        // being asked.
        NetworkCall(ad_network::kChartboost, "interstitial cache",
                    [&] { CacheChartboost(AdKind::interstitial, location); });
    }
    for (const char* location : locations) {
        NetworkCall(ad_network::kChartboost, "rewarded cache",
                    [&] { CacheChartboost(AdKind::rewarded, location); });
    }
}

// Kind and location together form the key, so one location can have an interstitial and a rewarded
// video out at once, but not two of either. A throw passes through, so callers wrap this in
// NetworkCall.
void AdsManager::CacheChartboost(AdKind kind, const std::string& location) {
    loads_.Run(OutstandingLoads::Key(ad_network::kChartboost, kind, location), [&] {
        ChartboostClient& chartboost = networks().chartboost();
        if (kind == AdKind::rewarded) {
            chartboost.CacheRewardedVideo(location);
        } else {
            chartboost.CacheInterstitial(location);
        }
    });
}

// A completed rewarded video pays the video reward, as the other networks' rewards do.
void AdsManager::ListenToChartboost() {
    ChartboostClient& chartboost = networks().chartboost();
    const Ref<AdsManager> self(this);
    // The location is ignored: a video completed at any of them pays.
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
    for (const AdKind kind : {AdKind::interstitial, AdKind::rewarded}) {
        // Taken by reference, since a listener added to a copy of the event would never reach the
        // client.
        auto& answers = kind == AdKind::rewarded ? chartboost.OnRewardedVideoCacheAnswered
                                                 : chartboost.OnInterstitialCacheAnswered;
        // The flag is not looked at, because any answer means the load is no longer out.
        answers.AddListener([self, kind](const std::string& location, bool) {
            if (AdsManager* manager = self.Get()) {
                manager->loads_.Answered(
                    OutstandingLoads::Key(ad_network::kChartboost, kind, location));
            }
        });
    }
}

}  // namespace trainsim
