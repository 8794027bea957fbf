// Reading ads.json: every key known, every value of its type, every link a web address.
#include "ads/AdsConfig.h"

#include <cmath>
#include <functional>
#include <map>

#include "platform/runtime/Application.h"
#include "platform/runtime/Assets.h"

namespace trainsim {

namespace {

// Turns a member pointer into a reader for that member. The type V picks the Decode overload at
// compile time, so members of different types can sit behind one function type in the Readers
// table.
template <class V>
std::function<void(const Json&, AdsConfig&, DecodeContext&)> Into(V AdsConfig::*member) {
    return [member](const Json& j, AdsConfig& config, DecodeContext& ctx) {
        Decode(j, config.*member, ctx);
    };
}

// Two web addresses: the vostrel brand's, then the brontal brand's.
void BrandLinks(const Json& j, std::vector<std::string>& out, DecodeContext& ctx) {
    // Decoded into a local and moved out only after both checks, so a rejected list leaves the
    // configuration's links as they were.
    std::vector<std::string> links;
    Decode(j, links, ctx);
    // AdsEssentials takes entries 0 and 1 by position, so a list of one or three links is refused
    // here rather than misread there.
    if (links.size() != 2) {
        throw FieldError("two links: the vostrel brand's, then the brontal brand's; got " +
                         std::to_string(links.size()));
    }
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (!IsWebAddress(links[i])) {
            // Adds the entry's index to the path, so a bad second link is reported at
            // "/MoreAppsLinks/1" and not just at the list.
            ctx.where.push_back(std::to_string(i));
            throw FieldError("expected an http or https address, got \"" + links[i] + "\"");
        }
    }
    out = std::move(links);
}

// The rate link adds the application identifier as `id` to this page, so an address that already
// has a query or a fragment is refused.
void StorePage(const Json& j, std::string& out, DecodeContext& ctx) {
    std::string page;
    Decode(j, page, ctx);
    if (!IsWebAddress(page) || page.find_first_of("?#") != std::string::npos) {
        throw FieldError("expected an http or https address without a query, got \"" + page + "\"");
    }
    out = std::move(page);
}

void Seconds(const Json& j, double& out, DecodeContext& ctx) {
    double seconds = 0.0;
    Decode(j, seconds, ctx);
    // Written as a negated comparison because NaN compares false with everything: `seconds < 0.0`
    // would let it through. Infinity passes the first test and is caught by isfinite.
    if (!(seconds >= 0.0) || !std::isfinite(seconds)) {
        throw FieldError("expected seconds, 0 or more, got " + j.dump());
    }
    out = seconds;
}

using Reader = std::function<void(const Json&, AdsConfig&, DecodeContext&)>;

// The table of known keys, built on the first call and shared by later ones. A key without a row
// is an error in ReadAdsConfig, so a new setting needs its row here as well as its member in
// AdsConfig.
const std::map<std::string, Reader>& Readers() {
    static const std::map<std::string, Reader> readers = {
        {"GeneralAdmobBannerAdPostion", Into(&AdsConfig::GeneralAdmobBannerAdPostion)},
        {"AndroidAdIds", Into(&AdsConfig::AndroidAdIds)},
        {"iOSAdIds", Into(&AdsConfig::iOSAdIds)},
        {"LevelOver", Into(&AdsConfig::LevelOver)},
        {"LevelPause", Into(&AdsConfig::LevelPause)},
        {"BackToMenu", Into(&AdsConfig::BackToMenu)},
        {"OtherAreas", Into(&AdsConfig::OtherAreas)},
        {"rewardedAds", Into(&AdsConfig::rewardedAds)},
        {"EnableTestMode", Into(&AdsConfig::EnableTestMode)},
        {"AdmobTestIds", Into(&AdsConfig::AdmobTestIds)},
        {"MoreAppsLinks", [](const Json& j, AdsConfig& c,
                             DecodeContext& ctx) { BrandLinks(j, c.MoreAppsLinks, ctx); }},
        {"PrivacyLinks", [](const Json& j, AdsConfig& c,
                            DecodeContext& ctx) { BrandLinks(j, c.PrivacyLinks, ctx); }},
        {"AppDetailsPage", [](const Json& j, AdsConfig& c,
                              DecodeContext& ctx) { StorePage(j, c.AppDetailsPage, ctx); }},
        {"InterstitialFrequencyCap",
         [](const Json& j, AdsConfig& c, DecodeContext& ctx) {
             Seconds(j, c.InterstitialFrequencyCap, ctx);
         }},
    };
    return readers;
}

// Joins the parts into a JSON path: {"PrivacyLinks", "0"} becomes "/PrivacyLinks/0", and no parts
// give an empty string, the root.
std::string Where(const std::vector<std::string>& where) {
    std::string path;
    for (const std::string& part : where) {
        path += "/" + part;
    }
    return path;
}

}  // namespace

// Looks each key up in Readers and lets its reader fill one member. Keys the file leaves out keep
// the defaults of AdsConfig, and the first problem found ends the reading with a DataError.
AdsConfig ReadAdsConfig(const Json& json, const std::string& file) {
    if (!json.is_object()) {
        throw DataError(file, "", "expected an object, got " + JsonTypeName(json));
    }
    AdsConfig config;
    PlainContext ctx;
    for (const auto& [key, value] : json.items()) {
        auto reader = Readers().find(key);
        if (reader == Readers().end()) {
            throw DataError(file, "/" + key, "unknown key");
        }
        // Starts the path afresh for each key, so parts left by the previous value cannot show up
        // in this one's error.
        ctx.where = {key};
        try {
            // Readers throw FieldError with only a reason; the file and the path the context has
            // gathered are added in the catch below.
            reader->second(value, config, ctx);
        } catch (const FieldError& e) {
            throw DataError(file, Where(ctx.where), e.what());
        }
    }
    // Test mode swaps the AdMob units for the test ones: without them every request would go
    // out with an empty unit.
    if (config.EnableTestMode) {
        // Checked after the loop because EnableTestMode and AdmobTestIds may come in either order
        // in the file. With test mode off, missing test units are accepted.
        const AdmobTestUnits& units = config.AdmobTestIds;
        const std::pair<const char*, const std::string*> needed[] = {
            {"AdmobBannerId", &units.AdmobBannerId},
            {"AdmobInterstitalId", &units.AdmobInterstitalId},
            {"AdmobRewardedAdId", &units.AdmobRewardedAdId}};
        for (const auto& [key, unit] : needed) {
            if (unit->empty()) {
                throw DataError(file, std::string("/AdmobTestIds/") + key,
                                "test mode is on (EnableTestMode) but this AdMob test unit is "
                                "missing");
            }
        }
    }
    return config;
}

// A missing file is an error here, unlike a missing key, which falls back to its default.
AdsConfig LoadAdsConfig(const Assets& assets) {
    const Json* json = assets.Config("ads");
    if (json == nullptr) {
        throw DataError(kAdsConfigFile, "",
                        "missing: the ads manager needs its identifiers and priority lists");
    }
    return ReadAdsConfig(*json);
}

}  // namespace trainsim
