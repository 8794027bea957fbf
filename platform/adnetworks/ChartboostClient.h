// Chartboost as the game calls it: one start, and interstitials and rewarded videos cached and
// shown per location.
#pragma once

#include <string>

#include "platform/runtime/Event.h"

namespace trainsim {

namespace chartboost_location {
inline constexpr const char* kHomeScreen = "Home Screen";
inline constexpr const char* kDefault = "Default";
inline constexpr const char* kMainMenu = "Main Menu";
}  // namespace chartboost_location

class ChartboostClient {
public:
    virtual ~ChartboostClient() = default;

    // A rewarded video watched to its end, and a rewarded video closed; both name the location.
    Event<const std::string&> OnRewardedVideoCompleted;
    Event<const std::string&> OnRewardedVideoClosed;
    // A cache request answered: the location, and whether an ad is cached there now.
    Event<const std::string&, bool> OnInterstitialCacheAnswered;
    Event<const std::string&, bool> OnRewardedVideoCacheAnswered;

    virtual void Start(const std::string& appId, const std::string& appSignature) = 0;
    // Whether the player agreed to personalised ads; until told, the network assumes not.
    virtual void SetConsent(bool /*personalised*/) {}

    virtual void CacheInterstitial(const std::string& location) = 0;
    virtual bool HasInterstitial(const std::string& location) const = 0;
    virtual void ShowInterstitial(const std::string& location) = 0;

    virtual void CacheRewardedVideo(const std::string& location) = 0;
    virtual bool HasRewardedVideo(const std::string& location) const = 0;
    virtual void ShowRewardedVideo(const std::string& location) = 0;
};

}  // namespace trainsim
