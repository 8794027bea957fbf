// Facebook Audience Network as the game calls it: interstitial and rewarded-video ad objects,
// each created for a placement, bound to a game object, loaded, shown once and disposed of.
#pragma once

#include <string>

#include "platform/runtime/Event.h"
#include "platform/runtime/Object.h"

namespace trainsim {

class GameObject;

class FacebookInterstitialAd : public Object {
public:
    Event<> InterstitialAdDidLoad;
    Event<const std::string&> InterstitialAdDidFailWithError;
    Event<> InterstitialAdWillLogImpression;
    Event<> InterstitialAdDidClick;
    Event<> InterstitialAdDidClose;

    virtual void Register(GameObject& owner) = 0;
    virtual void LoadAd() = 0;
    virtual bool Show() = 0;
    virtual void Dispose() = 0;
};

class FacebookRewardedVideoAd : public Object {
public:
    Event<> RewardedVideoAdDidLoad;
    Event<const std::string&> RewardedVideoAdDidFailWithError;
    Event<> RewardedVideoAdWillLogImpression;
    Event<> RewardedVideoAdDidClick;
    Event<> RewardedVideoAdDidSucceed;  ///< the network's server validated the reward
    Event<> RewardedVideoAdDidFail;     ///< not validated, or no answer from the server
    Event<> RewardedVideoAdDidClose;
    Event<> RewardedVideoAdActivityDestroyed;

    virtual void Register(GameObject& owner) = 0;
    virtual void LoadAd() = 0;
    virtual bool Show() = 0;
    virtual void Dispose() = 0;
};

// The client owns every ad object it hands out until it is disposed of.
class FacebookAdsClient {
public:
    virtual ~FacebookAdsClient() = default;
    // Whether the player agreed to personalised ads; until told, the network assumes not.
    virtual void SetConsent(bool /*personalised*/) {}
    virtual Ref<FacebookInterstitialAd> CreateInterstitial(const std::string& placementId) = 0;
    virtual Ref<FacebookRewardedVideoAd> CreateRewardedVideo(const std::string& placementId) = 0;
};

}  // namespace trainsim
