// The ads manager as data files and automation see it, and its static state for a fresh run.
#include "ads/AdsManager.h"
#include "platform/runtime/TypeRegistry.h"

namespace trainsim {

// Publishes the ads manager to the type registry under text names, so data can fill its fields and
// automation can start its calls, and puts the class's static state back to its starting values.
// Each registered string is a lookup key separate from the C++ member beside it: renaming a member
// leaves the key as it was, while changing a string breaks whatever refers to it. Unusual
// spellings such as GeneralAdmobBannerAdPostion and DestoryAdmobBannerAd are therefore part of the
// contract with the data.
void RegisterAdsTypes(TypeRegistry& types) {
    types.Component<AdsManager>("AdsManager")
        .Field("GeneralAdmobBannerAdPostion", &AdsManager::GeneralAdmobBannerAdPostion)
        .Field("AndroidAdIds", &AdsManager::AndroidAdIds)
        .Field("iOSAdIds", &AdsManager::iOSAdIds)
        .Field("LevelOver", &AdsManager::LevelOver)
        .Field("LevelPause", &AdsManager::LevelPause)
        .Field("BackToMenu", &AdsManager::BackToMenu)
        .Field("OtherAreas", &AdsManager::OtherAreas)
        .Field("rewardedAds", &AdsManager::rewardedAds)
        .Field("EnableTestMode", &AdsManager::EnableTestMode)
        .Field("ProductName", &AdsManager::ProductName)
        .Field("PackageName", &AdsManager::PackageName)
        .Field("AdmobBannerId", &AdsManager::AdmobBannerId)
        .Field("AdmobInterstitialId", &AdsManager::AdmobInterstitialId)
        .Field("AdmobRewardedId", &AdsManager::AdmobRewardedId)
        .Field("VideoAdsGameId", &AdsManager::VideoAdsGameId)
        .Field("FacebookInterstitalId", &AdsManager::FacebookInterstitalId)
        .Field("FacebookRewardedId", &AdsManager::FacebookRewardedId)
        .Field("AdColonyAppId", &AdsManager::AdColonyAppId)
        .Field("AdColonySimpleZone", &AdsManager::AdColonySimpleZone)
        .Field("AdColonyRewardedZone", &AdsManager::AdColonyRewardedZone)
        .Field("ChartboostAppId", &AdsManager::ChartboostAppId)
        .Field("ChartboostAppSignature", &AdsManager::ChartboostAppSignature)
        .Field("VideoAdsSimplePlacement", &AdsManager::VideoAdsSimplePlacement)
        .Field("VideoAdsRewardedPlacement", &AdsManager::VideoAdsRewardedPlacement)
        .Field("MoreAppsLinks", &AdsManager::MoreAppsLinks)
        .Field("PrivacyLinks", &AdsManager::PrivacyLinks)
        .Field("MoreAppsLink", &AdsManager::MoreAppsLink)
        .Field("PrivacyPolicyLink", &AdsManager::PrivacyPolicyLink)
        .Field("AdmobBannerHasLoaded", &AdsManager::AdmobBannerHasLoaded)
        .Field("IsFacebookInterstitialAdLoaded", &AdsManager::IsFacebookInterstitialAdLoaded)
        .Field("IsFacebookRewardedAdLoaded", &AdsManager::IsFacebookRewardedAdLoaded)
        .Field("CloseFacebookRewardedAd", &AdsManager::CloseFacebookRewardedAd)
        .Method("ShowGameOverAd", &AdsManager::ShowGameOverAd)
        .Method("ShowLevelPauseAd", &AdsManager::ShowLevelPauseAd)
        .Method("ShowBackToMenuAd", &AdsManager::ShowBackToMenuAd)
        .Method("ShowOtherAreasAd", &AdsManager::ShowOtherAreasAd)
        .Method("ShowRewardedAd", &AdsManager::ShowRewardedAd)
        .Method("ShowAdmobBannerAd", &AdsManager::ShowAdmobBannerAd)
        .Method("DestoryAdmobBannerAd", &AdsManager::DestoryAdmobBannerAd)
        .Method("ShowRateDialoug", &AdsManager::ShowRateDialoug)
        .Method("ShowExitMenu", &AdsManager::ShowExitMenu)
        .Method("OpenMoreApps", &AdsManager::OpenMoreApps)
        .Method("ShowCrosspromotion", &AdsManager::ShowCrosspromotion)
        .Method("ShowConsetDialoug", &AdsManager::ShowConsetDialoug);
    // The toggle belongs to the class and not to an instance, so it is registered apart and
    // carries the class name in its key.
    types.StaticField("AdsManager.CrosspromotionToggle", &AdsManager::CrosspromotionToggle);
}

// Statics outlive an instance, so a second run in the same process would otherwise begin with what
// the first one left.
void AdsManager::ResetStatics() {
    Instance = {};
    // Without this, listeners added in an earlier run would still be called in the next one.
    OnRewardedAdShown.RemoveAllListeners();
    // ShowCrosspromotion flips this value as it goes; setting it back gives a fresh run the same
    // first choice.
    CrosspromotionToggle = kFirstCrosspromotion;
}

}  // namespace trainsim
