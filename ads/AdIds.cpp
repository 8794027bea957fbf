// The identifier records as ads.json writes them.
#include "ads/AdIds.h"

#include "ads/StringRecord.h"

namespace trainsim {

namespace {
using IdField = RecordField<AdIds, std::string>;
// Each row ties a key of ads.json to the member that holds it. Decode and Encode are handed this
// same table, so a new identifier needs its member and one row here to be read and written alike.
// The keys must match the file letter for letter, "AdmobInterstitalId" included.
constexpr std::initializer_list<IdField> kIdFields = {
    {"AdmobBannerId", &AdIds::AdmobBannerId},
    {"AdmobInterstitalId", &AdIds::AdmobInterstitalId},
    {"AdmobRewardedAdId", &AdIds::AdmobRewardedAdId},
    {"VideoAdsGameId", &AdIds::VideoAdsGameId},
    {"FacebookInterstitialId", &AdIds::FacebookInterstitialId},
    {"FacebookRewardedId", &AdIds::FacebookRewardedId},
    {"AdColonyAppId", &AdIds::AdColonyAppId},
    {"AdColonySimpleZoneId", &AdIds::AdColonySimpleZoneId},
    {"AdColonyRewardedZoneId", &AdIds::AdColonyRewardedZoneId},
    {"ChartboostAppId", &AdIds::ChartboostAppId},
    {"ChartboostAppSignature", &AdIds::ChartboostAppSignature},
};

using UnitField = RecordField<AdmobTestUnits, std::string>;
// The keys repeat three of the AdIds ones, but the member pointers belong to AdmobTestUnits, so
// the two records cannot share a table.
constexpr std::initializer_list<UnitField> kUnitFields = {
    {"AdmobBannerId", &AdmobTestUnits::AdmobBannerId},
    {"AdmobInterstitalId", &AdmobTestUnits::AdmobInterstitalId},
    {"AdmobRewardedAdId", &AdmobTestUnits::AdmobRewardedAdId},
};
}  // namespace

void Decode(const Json& j, AdIds& out, DecodeContext& ctx) {
    DecodeRecord(j, out, ctx, kIdFields);
}
Json Encode(const AdIds& v) {
    return EncodeRecord(v, kIdFields);
}
void Decode(const Json& j, AdmobTestUnits& out, DecodeContext& ctx) {
    DecodeRecord(j, out, ctx, kUnitFields);
}
Json Encode(const AdmobTestUnits& v) {
    return EncodeRecord(v, kUnitFields);
}

}  // namespace trainsim
