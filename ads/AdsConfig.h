// The ads manager's configured settings, as assets/ads.json gives them: banner position, the
// identifier sets, the priority lists, test mode, and the publisher and store links.
#pragma once

#include <string>
#include <vector>

#include "ads/AdIds.h"
#include "ads/AdPriorities.h"
#include "platform/adnetworks/AdMobClient.h"

namespace trainsim {

class Assets;

struct AdsConfig {
    AdPosition GeneralAdmobBannerAdPostion = AdPosition::Bottom;
    AdIds AndroidAdIds;
    AdIds iOSAdIds;
    AdsDisplayProperties LevelOver;
    AdsDisplayProperties LevelPause;
    AdsDisplayProperties BackToMenu;
    AdsDisplayProperties OtherAreas;
    RewardedAds rewardedAds;
    bool EnableTestMode = false;
    AdmobTestUnits AdmobTestIds;
    // Entry 0 for the vostrel brand, entry 1 for the brontal brand.
    std::vector<std::string> MoreAppsLinks = {"", ""};
    std::vector<std::string> PrivacyLinks = {"", ""};
    // The store's app-details page; the rate link adds the application identifier as `id`.
    std::string AppDetailsPage;
    // The least seconds of play between two interstitials; 0 shows one at every placement.
    double InterstitialFrequencyCap = 0.0;
};

inline constexpr const char* kAdsConfigFile = "ads.json";

// Reads the configuration; throws DataError naming the file, the JSON path and the reason.
AdsConfig ReadAdsConfig(const Json& json, const std::string& file = kAdsConfigFile);
// The configuration the assets hold (assets/ads.json); throws DataError when there is none.
AdsConfig LoadAdsConfig(const Assets& assets);

}  // namespace trainsim
