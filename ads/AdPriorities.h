// The priority lists: five network slots per interstitial placement, and five for rewarded
// videos. The two enumerations share a name but not an order, so they are distinct types.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/runtime/Enum.h"
#include "platform/runtime/FieldCodec.h"

namespace trainsim {

struct AdsDisplayProperties {
    enum class AdPriority : std::int32_t { Admob, VideoAds, Facebook, AdColony, Chartboost };
    friend std::span<const std::string> EnumNamesOf(AdPriority) {
        static const std::vector<std::string> names =
            SplitEnumNames("Admob, VideoAds, Facebook, AdColony, Chartboost");
        return names;
    }

    AdPriority FirstPriority = AdPriority::Admob;
    AdPriority SecondPriority = AdPriority::Admob;
    AdPriority ThirdPriority = AdPriority::Admob;
    AdPriority FourthPriority = AdPriority::Admob;
    AdPriority FifthPriority = AdPriority::Admob;
};

struct RewardedAds {
    enum class AdPriority : std::int32_t { VideoAds, AdColony, Chartboost, Facebook, Admob };
    friend std::span<const std::string> EnumNamesOf(AdPriority) {
        static const std::vector<std::string> names =
            SplitEnumNames("VideoAds, AdColony, Chartboost, Facebook, Admob");
        return names;
    }

    AdPriority FirstPriority = AdPriority::VideoAds;
    AdPriority SecondPriority = AdPriority::VideoAds;
    AdPriority ThirdPriority = AdPriority::VideoAds;
    AdPriority ForuthPriority = AdPriority::VideoAds;
    AdPriority FifthPriority = AdPriority::VideoAds;
};

// An object of slot names, each a network by name or by its number; a slot left out holds 0.
void Decode(const Json& j, AdsDisplayProperties& out, DecodeContext& ctx);
Json Encode(const AdsDisplayProperties& v);
void Decode(const Json& j, RewardedAds& out, DecodeContext& ctx);
Json Encode(const RewardedAds& v);

}  // namespace trainsim
