// The priority lists as ads.json writes them.
#include "ads/AdPriorities.h"

#include "ads/StringRecord.h"

namespace trainsim {

namespace {
using Display = AdsDisplayProperties;
using DisplayField = RecordField<Display, Display::AdPriority>;
// The one list of slots for both directions: a slot without a row here would be neither read nor
// written.
constexpr std::initializer_list<DisplayField> kDisplayFields = {
    {"FirstPriority", &Display::FirstPriority}, {"SecondPriority", &Display::SecondPriority},
    {"ThirdPriority", &Display::ThirdPriority}, {"FourthPriority", &Display::FourthPriority},
    {"FifthPriority", &Display::FifthPriority},
};

using RewardedField = RecordField<RewardedAds, RewardedAds::AdPriority>;
// The fourth key is "ForuthPriority" here but "FourthPriority" in the display table, so a list
// copied between the two kinds needs that key changed. Numbers do not carry over either: 0 is
// Admob in a display list and VideoAds in a rewarded one.
constexpr std::initializer_list<RewardedField> kRewardedFields = {
    {"FirstPriority", &RewardedAds::FirstPriority},
    {"SecondPriority", &RewardedAds::SecondPriority},
    {"ThirdPriority", &RewardedAds::ThirdPriority},
    {"ForuthPriority", &RewardedAds::ForuthPriority},
    {"FifthPriority", &RewardedAds::FifthPriority},
};
}  // namespace

void Decode(const Json& j, AdsDisplayProperties& out, DecodeContext& ctx) {
    DecodeRecord(j, out, ctx, kDisplayFields);
}
Json Encode(const AdsDisplayProperties& v) {
    return EncodeRecord(v, kDisplayFields);
}
void Decode(const Json& j, RewardedAds& out, DecodeContext& ctx) {
    DecodeRecord(j, out, ctx, kRewardedFields);
}
Json Encode(const RewardedAds& v) {
    return EncodeRecord(v, kRewardedFields);
}

}  // namespace trainsim
