// AdMob as the game calls it: interstitials, the one rewarded-video object, and banner views.
#pragma once

#include <string>

#include "platform/runtime/Enum.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Object.h"

namespace trainsim {

// A fresh ad request; the game adds no targeting or keywords, only the player's consent:
// non-personalised ads unless the player agreed to personalised ones.
struct AdRequest {
    bool nonPersonalised = true;
};

TRAINSIM_ENUM(AdPosition, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center)

struct AdSize {
    int width = 320;
    int height = 50;
    static constexpr AdSize Banner() { return {320, 50}; }
    bool operator==(const AdSize&) const = default;
};

struct AdMobReward {
    std::string type;
    double amount = 0.0;
};

class AdMobInterstitial : public Object {
public:
    Event<AdMobInterstitial&> OnAdLoaded;
    Event<AdMobInterstitial&, const std::string&> OnAdFailedToLoad;

    virtual bool IsLoaded() const = 0;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

class AdMobRewardBasedVideo : public Object {
public:
    Event<AdMobRewardBasedVideo&> OnAdLoaded;
    Event<AdMobRewardBasedVideo&, const std::string&> OnAdFailedToLoad;
    Event<AdMobRewardBasedVideo&> OnAdClosed;
    Event<AdMobRewardBasedVideo&, const AdMobReward&> OnAdRewarded;

    virtual bool IsLoaded() const = 0;
    virtual void LoadAd(const AdRequest& request, const std::string& unitId) = 0;
    virtual void Show() = 0;
};

class AdMobBannerView : public Object {
public:
    Event<AdMobBannerView&> OnAdLoaded;
    Event<AdMobBannerView&, const std::string&> OnAdFailedToLoad;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
};

// The client owns every ad object it hands out; callers hold them as Ref.
class AdMobClient {
public:
    virtual ~AdMobClient() = default;
    virtual Ref<AdMobInterstitial> CreateInterstitial(const std::string& unitId) = 0;
    // The application's single rewarded-video object: every call returns the same one.
    virtual Ref<AdMobRewardBasedVideo> RewardBasedVideo() = 0;
    virtual Ref<AdMobBannerView> CreateBanner(const std::string& unitId, AdSize size,
                                              AdPosition position) = 0;
};

}  // namespace trainsim
