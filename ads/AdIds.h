// The network identifiers of one platform, and AdMob's published test units, as configured.
#pragma once

#include <string>

#include "platform/runtime/FieldCodec.h"

namespace trainsim {

struct AdIds {
    std::string AdmobBannerId;
    std::string AdmobInterstitalId;
    std::string AdmobRewardedAdId;
    std::string VideoAdsGameId;
    std::string FacebookInterstitialId;
    std::string FacebookRewardedId;
    std::string AdColonyAppId;
    std::string AdColonySimpleZoneId;
    std::string AdColonyRewardedZoneId;
    std::string ChartboostAppId;
    std::string ChartboostAppSignature;
};

// The units AdMob publishes for testing; the values live in ads.json.
struct AdmobTestUnits {
    std::string AdmobBannerId;
    std::string AdmobInterstitalId;
    std::string AdmobRewardedAdId;
};

// An object of the record's keys, each a string; a key left out is an empty id.
void Decode(const Json& j, AdIds& out, DecodeContext& ctx);
Json Encode(const AdIds& v);
void Decode(const Json& j, AdmobTestUnits& out, DecodeContext& ctx);
Json Encode(const AdmobTestUnits& v);

}  // namespace trainsim
