// The ads manager's start: the one instance, the consent dialog, the links and identifiers,
// the networks' set-up, and analytics.
#include "ads/AdsManager.h"

#include <cctype>

#include "platform/adnetworks/AdNetworks.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/prefs/PrefsService.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

namespace {
// The stored answer: 0 or absent means not yet given, and the "Ok" button writes 1. Changing the
// key would make players who already agreed be asked again.
constexpr const char* kConsentKey = "consetGDPR";
// Begins with a space because the product name is put directly in front of it.
constexpr const char* kConsentText =
    " is a free to play game. This product is subject to our terms of services and privacy "
    "policy. Press ok to accept the terms and conditions and priavcy policy";

// Moves both ends inward past white space: " ab " gives begin 1 and end 3, so "ab" is returned.
// Text of nothing but spaces ends with begin equal to end and gives an empty string.
std::string Trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    // The cast matters: isspace is undefined for negative values, which a plain char can hold for
    // bytes outside ASCII.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])) != 0) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])) != 0) {
        --end;
    }
    return text.substr(begin, end - begin);
}
}  // namespace

// The event is static, so a handler can subscribe before a manager exists. The caller keeps the
// token, which is what UnsubscribeRewardedAdShown needs to remove the handler.
ListenerToken AdsManager::SubscribeRewardedAdShown(rewardedAdShown handler) {
    return OnRewardedAdShown.AddListener(std::move(handler));
}

bool AdsManager::UnsubscribeRewardedAdShown(ListenerToken token) {
    return OnRewardedAdShown.RemoveListener(token);
}

// Does the part of the start that needs no network identifiers; Start goes on with those. The
// configuration comes first because AdsEssentials reads its links from config_.
void AdsManager::Awake() {
    // A second manager (the boot scene loaded again) goes at once: the first keeps the run's
    // networks, and the player is not asked for consent twice.
    if (Instance) {
        runtime().Destroy(gameObject());
        return;
    }
    Instance = this;
    runtime().DontDestroyOnLoad(gameObject());
    ApplyConfig(LoadAdsConfig(runtime().GetService<Assets>()));
    ShowConsetDialoug();
    AdsEssentials();
}

void AdsManager::Start() {
    if (Instance.Get() != this) {
        return;  // the duplicate going at the end of its first frame
    }
    SelectIDsPlatform();
}

// Unscaled time keeps this clock running while the game's time scale is 0, as in a paused game.
void AdsManager::Update() {
    realSeconds_ += runtime().time().unscaledDeltaTime();
}

// Settings given to the manager in a scene lose to ads.json: say so, or a designer tunes a
// value that never takes effect.
void AdsManager::WarnOfReplacedSettings(const AdsConfig& config) {
    // A freshly built manager supplies the initial values to compare with. A warning needs a scene
    // value that differs from both the initial one and the file's, so an untouched field or one
    // that agrees with ads.json stays quiet.
    const AdsManager defaults;
    const auto check = [&](const char* field, const Json& scene, const Json& initial,
                           const Json& file) {
        if (scene != initial && scene != file) {
            runtime().log().Warning(std::string("AdsManager.") + field +
                                    " set in the scene is replaced by " + kAdsConfigFile);
        }
    };
    check("GeneralAdmobBannerAdPostion", Encode(GeneralAdmobBannerAdPostion),
          Encode(defaults.GeneralAdmobBannerAdPostion), Encode(config.GeneralAdmobBannerAdPostion));
    check("AndroidAdIds", Encode(AndroidAdIds), Encode(defaults.AndroidAdIds),
          Encode(config.AndroidAdIds));
    check("iOSAdIds", Encode(iOSAdIds), Encode(defaults.iOSAdIds), Encode(config.iOSAdIds));
    check("LevelOver", Encode(LevelOver), Encode(defaults.LevelOver), Encode(config.LevelOver));
    check("LevelPause", Encode(LevelPause), Encode(defaults.LevelPause), Encode(config.LevelPause));
    check("BackToMenu", Encode(BackToMenu), Encode(defaults.BackToMenu), Encode(config.BackToMenu));
    check("OtherAreas", Encode(OtherAreas), Encode(defaults.OtherAreas), Encode(config.OtherAreas));
    check("rewardedAds", Encode(rewardedAds), Encode(defaults.rewardedAds),
          Encode(config.rewardedAds));
    check("EnableTestMode", Json(EnableTestMode), Json(defaults.EnableTestMode),
          Json(config.EnableTestMode));
}

// The warning pass must come first, since it reads the scene's values that the assignments below
// overwrite.
void AdsManager::ApplyConfig(const AdsConfig& config) {
    WarnOfReplacedSettings(config);
    // The whole configuration is kept because the test units and the links are read from it later,
    // in SelectIDsPlatform and AdsEssentials.
    config_ = config;
    GeneralAdmobBannerAdPostion = config.GeneralAdmobBannerAdPostion;
    AndroidAdIds = config.AndroidAdIds;
    iOSAdIds = config.iOSAdIds;
    LevelOver = config.LevelOver;
    LevelPause = config.LevelPause;
    BackToMenu = config.BackToMenu;
    OtherAreas = config.OtherAreas;
    rewardedAds = config.rewardedAds;
    EnableTestMode = config.EnableTestMode;
}

void AdsManager::ShowConsetDialoug() {
    PrefsService* prefs = runtime().FindService<PrefsService>();
    // Without a preferences service the answer could not be kept, so the question is not asked and
    // Personalised stays false.
    if (prefs == nullptr || prefs->store().GetInt(kConsentKey, 0) != 0) {
        return;
    }
    const Ref<AdsManager> self(this);
    NativeDialog dialog;
    dialog.title = "Terms and Conditions";
    dialog.message = runtime().application().productName + kConsentText;
    // The answer is stored before PassConsent runs, because PassConsent reads it back from the
    // store through Personalised. In the other order the networks would be told the old answer.
    dialog.buttons.push_back({"Ok", [self] {
                                  if (PrefsService* store =
                                          self->runtime().FindService<PrefsService>()) {
                                      // A refusal is logged by the store.
                                      static_cast<void>(store->store().SetInt(kConsentKey, 1));
                                  }
                                  if (AdsManager* manager = self.Get()) {
                                      manager->PassConsent();
                                  }
                              }});
    dialog.buttons.push_back(
        {"Terms and Conditions", [self] {
             // The link is read when the button is pressed, not when the dialog is built: Awake
             // shows the dialog before AdsEssentials has filled the link in. This button stores no
             // answer.
             if (!self->PrivacyPolicyLink.empty()) {
                 // A refused link is logged by the application.
                 static_cast<void>(self->runtime().application().OpenURL(self->PrivacyPolicyLink));
             }
         }});
    dialogs().Show(std::move(dialog));
}

// Copies the application's names and picks the brand's links by searching the package name.
// "vostrel" is tried first and wins if both words occur; with neither, both single links keep
// their value, empty at the start.
void AdsManager::AdsEssentials() {
    ProductName = runtime().application().productName;
    PackageName = runtime().application().identifier;
    MoreAppsLinks = config_.MoreAppsLinks;
    PrivacyLinks = config_.PrivacyLinks;
    if (PackageName.find("vostrel") != std::string::npos) {
        // The entry exists: BrandLinks accepts only lists of two, and the defaults in AdsConfig
        // also hold two.
        MoreAppsLink = MoreAppsLinks.at(0);
        PrivacyPolicyLink = PrivacyLinks.at(0);
    } else if (PackageName.find("brontal") != std::string::npos) {
        MoreAppsLink = MoreAppsLinks.at(1);
        PrivacyPolicyLink = PrivacyLinks.at(1);
    }
    runtime().application().sleepTimeout = Application::kNeverSleep;
}

void AdsManager::SelectIDsPlatform() {
    AdmobBannerId = AndroidAdIds.AdmobBannerId;
    AdmobInterstitialId = AndroidAdIds.AdmobInterstitalId;
    AdmobRewardedId = AndroidAdIds.AdmobRewardedAdId;
    VideoAdsGameId = AndroidAdIds.VideoAdsGameId;
    FacebookInterstitalId = AndroidAdIds.FacebookInterstitialId;
    FacebookRewardedId = AndroidAdIds.FacebookRewardedId;
    AdColonyAppId = AndroidAdIds.AdColonyAppId;
    AdColonySimpleZone = AndroidAdIds.AdColonySimpleZoneId;
    AdColonyRewardedZone = AndroidAdIds.AdColonyRewardedZoneId;
    ChartboostAppId = AndroidAdIds.ChartboostAppId;
    ChartboostAppSignature = AndroidAdIds.ChartboostAppSignature;
    // Comes after the copy above so that the test units replace the configured ones. Only the
    // three AdMob units change; the other networks keep their identifiers.
    if (EnableTestMode) {
        AdmobInterstitialId = config_.AdmobTestIds.AdmobInterstitalId;
        AdmobBannerId = config_.AdmobTestIds.AdmobBannerId;
        AdmobRewardedId = config_.AdmobTestIds.AdmobRewardedAdId;
    }
    // Trimming follows the test-mode swap, so test units are trimmed too, and precedes AdInit,
    // which hands the identifiers to the networks.
    RemoveWhiteSpaces();
    AdInit();
}

void AdsManager::RemoveWhiteSpaces() {
    // Goes through pointers so that the members themselves are changed. An identifier added to
    // SelectIDsPlatform needs adding here as well.
    for (std::string* id :
         {&AdmobBannerId, &AdmobInterstitialId, &AdmobRewardedId, &VideoAdsGameId,
          &FacebookInterstitalId, &FacebookRewardedId, &AdColonyAppId, &AdColonySimpleZone,
          &AdColonyRewardedZone, &ChartboostAppId, &ChartboostAppSignature}) {
        *id = Trimmed(*id);
    }
}

bool AdsManager::Personalised() const {
    PrefsService* prefs = runtime().FindService<PrefsService>();
    // Only a stored 1 counts as agreement, while ShowConsetDialoug stops asking at any value other
    // than 0.
    return prefs != nullptr && prefs->store().GetInt(kConsentKey, 0) == 1;
}

AdRequest AdsManager::FreshRequest() const {
    AdRequest request;
    // The answer is read for each request, so the first one built after "Ok" already carries it.
    request.nonPersonalised = !Personalised();
    return request;
}

void AdsManager::PassConsent() {
    // Read once, so the networks given the value directly all get the same answer. Each is told in
    // its own NetworkCall, so a library that throws does not keep the answer from the next.
    const bool personalised = Personalised();
    NetworkCall(ad_network::kVideoAds, "consent",
                [&] { networks().videoAds().SetConsent(personalised); });
    NetworkCall(ad_network::kFacebook, "consent",
                [&] { networks().facebook().SetConsent(personalised); });
    NetworkCall(ad_network::kChartboost, "consent",
                [&] { networks().chartboost().SetConsent(personalised); });
    // AdColony takes it with its app options; before its configuration they are built with it.
    if (adColonyConfigured_) {
        NetworkCall(ad_network::kAdColony, "consent",
                    [&] { networks().adColony().SetAppOptions(AdColonyOptions()); });
    }
    // AdMob takes it with every request (FreshRequest).
}

// Consent goes out before any request or initialization, so no network starts without the player's
// answer. Called from SelectIDsPlatform once the identifiers are chosen and trimmed.
void AdsManager::AdInit() {
    PassConsent();
    RequestAdmobBanner();
    RequestAdmobInterstitialAd();
    RequestAdmobRewardedAd();
    NetworkCall(ad_network::kVideoAds, "initialize",
                [this] { networks().videoAds().Initialize(VideoAdsGameId, EnableTestMode); });
    ConfigureAdColonyAd();
    LoadFacebookInterstitial();
    LoadFacebookRewardedAd();
    CreateChartboost();
}

void AdsManager::AdsLog(const std::string& logName) {
    // Events raised offline are dropped, not queued for later.
    if (!online()) {
        return;
    }
    runtime().analytics().CustomEvent(logName);
}

void AdsManager::AdsLog(const std::string& logName, const std::string& logDiscription,
                        std::int32_t number) {
    if (!online()) {
        return;
    }
    // The description becomes the name of the event's single parameter: "level" with 3 is sent as
    // level = 3.
    runtime().analytics().CustomEvent(logName, {{logDiscription, number}});
}

// Returns a reference, so the service must be registered before the manager starts; preferences,
// fetched with FindService, may be absent.
AdNetworks& AdsManager::networks() const {
    return runtime().GetService<AdNetworks>();
}

Dialogs& AdsManager::dialogs() const {
    return runtime().GetService<Dialogs>();
}

// Asked at every call, so a connection lost or regained during play counts from the next event on.
bool AdsManager::online() const {
    return runtime().application().internetReachable;
}

}  // namespace trainsim
