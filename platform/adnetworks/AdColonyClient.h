// AdColony as the game calls it: one configuration with its zones, ad requests per zone, and
// client-wide reports of delivered ads, expiring ads and granted rewards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/Event.h"
#include "platform/runtime/Object.h"

namespace trainsim {

enum class AdOrientation { Portrait, Landscape, All };

struct AdColonyAppOptions {
    std::string userId;
    AdOrientation adOrientation = AdOrientation::All;
    bool gdprRequired = false;
    std::string gdprConsentString;
};

// The pop-ups before and after a rewarded video; a request without options keeps the zone's.
struct AdColonyAdOptions {
    bool showPrePopup = true;
    bool showPostPopup = true;
};

class AdColonyInterstitial : public Object {
public:
    virtual const std::string& ZoneId() const = 0;
};

class AdColonyClient {
public:
    virtual ~AdColonyClient() = default;

    Event<Ref<AdColonyInterstitial>> OnRequestInterstitial;  ///< an ad was delivered
    Event<const std::string&> OnRequestInterstitialFailed;   ///< no ad for the zone
    Event<Ref<AdColonyInterstitial>> OnExpiring;
    // Zone id, success flag, reward name, amount.
    Event<const std::string&, bool, const std::string&, std::int32_t> OnRewardGranted;

    virtual void Configure(const std::string& appId, const AdColonyAppOptions& options,
                           const std::vector<std::string>& zoneIds) = 0;
    // `options` null: the zone's own settings.
    virtual void RequestInterstitialAd(const std::string& zoneId,
                                       const AdColonyAdOptions* options) = 0;
    virtual bool ShowAd(const AdColonyInterstitial& ad) = 0;
    // New app options after the configuration (the player's consent changed).
    virtual void SetAppOptions(const AdColonyAppOptions& /*options*/) {}
};

}  // namespace trainsim
