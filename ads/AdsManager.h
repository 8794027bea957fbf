// The game's single advertising object: it sets the five ad networks up, keeps an ad of each
// kind loading, serves the interstitial placements and rewarded videos through their priority
// lists, shows the banner, and owns the consent, rate, exit and more-games prompts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdIds.h"
#include "ads/AdPriorities.h"
#include "ads/AdsConfig.h"
#include "ads/OutstandingLoads.h"
#include "ads/RewardLedger.h"
#include "platform/adnetworks/AdColonyClient.h"
#include "platform/adnetworks/AdMobClient.h"
#include "platform/adnetworks/FacebookAdsClient.h"
#include "platform/adnetworks/VideoAdsClient.h"
#include "platform/runtime/Behaviour.h"
#include "platform/runtime/Event.h"

namespace trainsim {

class AdNetworks;
class Dialogs;
class TypeRegistry;

// A handler of the reward event: no arguments, no result.
using rewardedAdShown = std::function<void()>;

class AdsManager : public Behaviour {
public:
    static inline Ref<AdsManager> Instance;
    // Raised once for every reward a network reports, on the main thread. Subscribing and
    // unsubscribing are safe from any thread.
    static inline Event<> OnRewardedAdShown;
    static ListenerToken SubscribeRewardedAdShown(rewardedAdShown handler);
    static bool UnsubscribeRewardedAdShown(ListenerToken token);
    // 0: the next cross-promotion prefers an interstitial; 1: a rewarded video.
    static constexpr std::int32_t kFirstCrosspromotion = 0;
    static inline std::int32_t CrosspromotionToggle = kFirstCrosspromotion;
    // No instance, no reward listeners, and the toggle at its start, as a fresh process starts.
    static void ResetStatics();

    // ----- configured settings (assets/ads.json)
    AdPosition GeneralAdmobBannerAdPostion = AdPosition::Bottom;
    AdIds AndroidAdIds;
    AdIds iOSAdIds;
    AdsDisplayProperties LevelOver;
    AdsDisplayProperties LevelPause;
    AdsDisplayProperties BackToMenu;
    AdsDisplayProperties OtherAreas;
    RewardedAds rewardedAds;
    bool EnableTestMode = false;

    // ----- working state
    std::string ProductName;
    std::string PackageName;
    std::string AdmobBannerId;
    std::string AdmobInterstitialId;
    std::string AdmobRewardedId;
    std::string VideoAdsGameId;
    std::string FacebookInterstitalId;
    std::string FacebookRewardedId;
    std::string AdColonyAppId;
    std::string AdColonySimpleZone;
    std::string AdColonyRewardedZone;
    std::string ChartboostAppId;
    std::string ChartboostAppSignature;
    std::string VideoAdsSimplePlacement = "video";
    std::string VideoAdsRewardedPlacement = "rewardedVideo";
    std::vector<std::string> MoreAppsLinks;
    std::vector<std::string> PrivacyLinks;
    std::string MoreAppsLink;       ///< empty: no brand matched
    std::string PrivacyPolicyLink;  ///< likewise

    // ----- network state
    Ref<AdMobInterstitial> Interstitial;
    Ref<AdMobBannerView> bannerView;
    bool AdmobBannerHasLoaded = false;
    Ref<AdMobRewardBasedVideo> RewardBasedVideo;
    Ref<::trainsim::FacebookInterstitialAd> FacebookInterstitialAd;
    bool IsFacebookInterstitialAdLoaded = false;
    Ref<::trainsim::FacebookRewardedVideoAd> FacebookRewardedVideoAd;
    bool IsFacebookRewardedAdLoaded = false;
    bool CloseFacebookRewardedAd = false;
    Ref<AdColonyInterstitial> _ad;

    void Awake() override;
    void Start() override;
    void Update() override;

    // ----- set-up and consent
    void ShowConsetDialoug();
    void SelectIDsPlatform();
    // Whether the player agreed to personalised ads: only once "Ok" is stored.
    bool Personalised() const;
    // Tells every network that takes one the player's answer (non-personalised until then).
    void PassConsent();
    // A fresh AdMob request carrying the player's answer.
    AdRequest FreshRequest() const;
    void AdsLog(const std::string& logName);
    void AdsLog(const std::string& logName, const std::string& logDiscription, std::int32_t number);

    // ----- loads and requests, asked again after every show
    void RequestAdmobInterstitialAd();
    void RequestAdmobRewardedAd();
    void ConfigureAdColonyAd();
    void RequestSimpleAdColonyInterstitial();
    void RequestRewardedAdColonyInterstitial();
    void LoadFacebookInterstitial();
    void LoadFacebookRewardedAd();
    void CreateChartboost();

    // ----- interstitial placements
    void ShowGameOverAd();
    void ShowLevelPauseAd();
    void ShowBackToMenuAd();
    void ShowOtherAreasAd();
    bool DisplayFirstPriortyAd(const AdsDisplayProperties& temp);
    bool DisplaySecondPriortyAd(const AdsDisplayProperties& temp);
    bool DisplayThirdPriortyAd(const AdsDisplayProperties& temp);
    bool DisplayFourthPriortyAd(const AdsDisplayProperties& temp);
    bool DisplayFifthPriortyAd(const AdsDisplayProperties& temp);
    bool ShowAdmobInterstitialAd();
    bool ShowVideoAdsInterstitial();
    bool ShowFacebookInterstitial();
    bool ShowSimpleAdColonyAd();
    bool DisplayChartboostAd();

    // ----- rewarded videos
    void ShowRewardedAd();
    bool DisplayFirstRewardedAd(const RewardedAds& temp);
    bool DisplaySecondRewardedAd(const RewardedAds& temp);
    bool DisplayThirdRewardedAd(const RewardedAds& temp);
    bool DisplayFourthRewardedAd(const RewardedAds& temp);
    bool DisplayFifthRewardedAd(const RewardedAds& temp);
    bool ShowVideoAdsRewardedAd();
    bool ShowAdColonyRewardedAd();
    bool DisplayChartboostRewardedAds();
    bool ShowFacebookRewardedVideoAd();
    bool ShowAdmobRewardedAd();
    void HandleShowResult(ShowResult result);
    void HandleRewardBasedVideoRewarded(AdMobRewardBasedVideo& sender, const AdMobReward& reward);

    // ----- banner
    void ShowAdmobBannerAd();
    void DestoryAdmobBannerAd();
    // The menu that asked for the banner has gone: the view shown for it is hidden and
    // destroyed; the one loading for the next menu stays.
    void ReleaseMenuBanner();
    const Ref<AdMobBannerView>& menuBanner() const { return menuBanner_; }
    void HandleOnAdLoaded(AdMobBannerView& sender);
    void HandleOnAdFailedToLoad(AdMobBannerView& sender, const std::string& e);

    // ----- prompts
    void ShowRateDialoug();
    void ShowExitMenu();
    void OpenMoreApps();
    std::string PrivacyPolicy();
    void ShowCrosspromotion();

    // The app-details page of the running application, with its identifier as `id`.
    std::string RateLink();

private:
    void ApplyConfig(const AdsConfig& config);
    void WarnOfReplacedSettings(const AdsConfig& config);
    // Whether the frequency cap lets an interstitial show now.
    bool InterstitialAllowed() const;
    void AdsEssentials();
    void RemoveWhiteSpaces();
    void AdInit();
    void RequestAdmobBanner();
    void OverridedAdColonyMethords();
    // The bodies of LoadFacebookInterstitial and LoadFacebookRewardedAd, run as network calls.
    void LoadFacebookInterstitialNow();
    void LoadFacebookRewardedAdNow();
    bool WalkPlacement(const AdsDisplayProperties& list);
    bool ShowInterstitialOf(AdsDisplayProperties::AdPriority slot);
    bool ShowRewardedOf(RewardedAds::AdPriority slot);
    static void RaiseRewardedAdShown();
    // A reward report from `network` (`report` as the network names it), about the show
    // numbered `show` when the report tells: raises the reward event when the ledger says it
    // pays, and traces it as ignored otherwise.
    void PayReward(std::string_view network, std::string_view report, std::uint64_t show = 0);
    void HandleShowResultOf(std::uint64_t show, ShowResult result);
    void ListenToChartboost();
    AdColonyAppOptions AdColonyOptions() const;
    // A handler that marks the load of `key` answered, while this manager lives.
    std::function<void()> Answers(std::string key);
    // Caches a Chartboost ad of `kind` at `location`, unless one is being cached there.
    void CacheChartboost(AdKind kind, const std::string& location);
    void RequestAdColony(const std::string& zone, const AdColonyAdOptions* options);
    AdKind AdColonyKindOf(const std::string& zone) const;
    void AnsweredAdColony(const std::string& zone);
    // Runs one call into `network`'s library ("AdMob", "interstitial show"). True when it
    // returned; false when it threw. The first throw of each network and kind of call (load,
    // show, ...) is logged through the runtime's error report, naming the call.
    bool NetworkCall(std::string_view network, std::string_view call,
                     const std::function<void()>& work);

    AdNetworks& networks() const;
    Dialogs& dialogs() const;
    bool online() const;
    // A network handler that reaches this manager while it lives, and does nothing after.
    template <class... Args>
    std::function<void(Args...)> Bound(void (AdsManager::*handler)(Args...));

    AdsConfig config_;
    bool rewardHandlerAttached_ = false;
    RewardLedger rewardLedger_;
    OutstandingLoads loads_;
    bool adColonyConfigured_ = false;
    double realSeconds_ = 0.0;                ///< unscaled seconds this manager has run
    std::optional<double> lastInterstitial_;  ///< when the last interstitial was shown
    Ref<AdMobBannerView> menuBanner_;         ///< the view shown for the menu on screen
    // The show number of the Facebook rewarded video held (0 until the manager shows it); each
    // ad's own handlers keep theirs.
    std::shared_ptr<std::uint64_t> facebookRewardedShow_ = std::make_shared<std::uint64_t>(0);
    std::set<std::string, std::less<>> throwingCalls_;  ///< "AdMob load", "Facebook show", ...
};

template <class... Args>
std::function<void(Args...)> AdsManager::Bound(void (AdsManager::*handler)(Args...)) {
    return [self = Ref<AdsManager>(this), handler](Args... args) {
        if (AdsManager* manager = self.Get()) {
            (manager->*handler)(args...);
        }
    };
}

void RegisterAdsTypes(TypeRegistry& types);

}  // namespace trainsim
