// Reading and checking the sandbox networks' settings.
#include "platform/adnetworks/SandboxSettings.h"

#include <array>
#include <cmath>

#include "platform/runtime/DataError.h"

namespace trainsim {

namespace {

using Json = nlohmann::json;

// Turns the sandbox JSON into SandboxSettings, checking each value as it goes. ReadSandboxSettings
// walks the top-level keys and gives each network's object to ReadNetwork, which checks its
// numbers with Number. These helpers report a problem by throwing DataError with the JSON path;
// the catch in ReadSandboxSettings turns it into one entry in the error list. Reading ends there,
// and what was read up to that point is returned.
constexpr std::array<std::string_view, 5> kNetworks = {ad_network::kAdMob, ad_network::kVideoAds,
                                                       ad_network::kFacebook, ad_network::kAdColony,
                                                       ad_network::kChartboost};

// Both bounds are allowed. The type is tested first because get would throw the JSON library's own
// exception on a non-number. A fill rate of 1.5 is reported as "got 1.5", a text value as "got
// string".
double Number(const Json& value, double lo, double hi, const std::string& file,
              const std::string& at, const char* what) {
    if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < lo ||
        value.get<double>() > hi) {
        throw DataError(file, at,
                        std::string(what) + ", got " +
                            (value.is_number() ? value.dump() : std::string(value.type_name())));
    }
    return value.get<double>();
}

// Returns the network's own settings, but writes placements straight into the shared settings, so
// those stay changed even if a later key here throws.
SandboxNetworkSettings ReadNetwork(const Json& json, const std::string& file, const std::string& at,
                                   std::string_view network, SandboxSettings& settings) {
    if (!json.is_object()) {
        throw DataError(file, at, "expected an object");
    }
    SandboxNetworkSettings out;
    for (const auto& [key, value] : json.items()) {
        const std::string where = at + "/" + key;
        if (key == "fillRate") {
            out.fillRate = Number(value, 0.0, 1.0, file, where, "a fill rate is from 0 to 1");
        } else if (key == "latency") {
            out.latency = Number(value, 0.0, 600.0, file, where, "a latency is 0 to 600 seconds");
        } else if (key == "failure") {
            if (!value.is_string()) {
                throw DataError(file, where, "the failure is the error text of an unfilled load");
            }
            out.failure = value.get<std::string>();
        } else if (key == "throws") {
            if (!value.is_array()) {
                throw DataError(file, where, "expected a list of \"load\" and \"show\"");
            }
            for (std::size_t i = 0; i < value.size(); ++i) {
                // Comparing a non-string element with text is simply false, so a number in the
                // list ends in the error below, with its index in the path. An empty list leaves
                // both flags off.
                if (value[i] == "load") {
                    out.throwsOnLoad = true;
                } else if (value[i] == "show") {
                    out.throwsOnShow = true;
                } else {
                    throw DataError(file, where + "/" + std::to_string(i),
                                    "a call that throws is \"load\" or \"show\"");
                }
            }
        } else if (key == "placements" && network == ad_network::kVideoAds) {
            if (!value.is_object()) {
                throw DataError(file, where,
                                "placements map a placement to \"interstitial\" or "
                                "\"rewarded\"");
            }
            // A given map replaces the default placements instead of adding to them; an empty
            // object leaves none.
            settings.videoAdsPlacements.clear();
            for (const auto& [placement, kind] : value.items()) {
                if (kind == "interstitial") {
                    settings.videoAdsPlacements[placement] = AdKind::interstitial;
                } else if (kind == "rewarded") {
                    settings.videoAdsPlacements[placement] = AdKind::rewarded;
                } else {
                    throw DataError(file, where + "/" + placement,
                                    "a placement serves \"interstitial\" or \"rewarded\"");
                }
            }
        } else {
            throw DataError(file, where, "unknown key");
        }
    }
    return out;
}

}  // namespace

const SandboxNetworkSettings& SandboxSettings::For(std::string_view network) const {
    // Static because callers keep the address: SandboxNetwork stores a pointer to the result. For
    // a listed network the reference points into this object's map, so these settings must outlive
    // the networks built on them.
    static const SandboxNetworkSettings defaults;
    auto it = networks.find(network);
    return it == networks.end() ? defaults : it->second;
}

SandboxSettings ReadSandboxSettings(const Json* config, std::vector<std::string>& errors,
                                    const std::string& file) {
    SandboxSettings settings;
    // No config is not an error; the defaults stand.
    if (config == nullptr) {
        return settings;
    }
    try {
        if (!config->is_object()) {
            throw DataError(file, "", "expected an object");
        }
        // The JSON library iterates keys in sorted order, capitals first, so the networks are read
        // before "simulate". An error in one of them therefore leaves simulate false.
        for (const auto& [key, value] : config->items()) {
            const std::string at = "/" + key;
            if (key == "simulate") {
                if (!value.is_boolean()) {
                    throw DataError(file, at, "expected true or false");
                }
                settings.simulate = value.get<bool>();
                continue;
            }
            bool known = false;
            for (std::string_view network : kNetworks) {
                known = known || key == network;
            }
            if (!known) {
                throw DataError(file, at,
                                "unknown key (one of: simulate, AdMob, VideoAds, Facebook, "
                                "AdColony, Chartboost)");
            }
            // The right side runs first, so a network that fails to read gets no entry and For
            // returns the defaults for it. A bad fill rate under Facebook is reported at
            // "/Facebook/fillRate".
            settings.networks[key] = ReadNetwork(value, file, at, key, settings);
        }
    } catch (const DataError& e) {
        errors.push_back(e.what());
    }
    return settings;
}

}  // namespace trainsim
