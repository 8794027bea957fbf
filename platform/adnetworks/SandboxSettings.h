// How the sandbox networks behave when nothing scripts them (the desktop build): per network a
// fill rate, a latency and the error text of an unfilled load, from assets/ads-sandbox.json;
// and, for trying the game against a broken library, which of its calls throw.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/adnetworks/AdTrace.h"

namespace trainsim {

// The calls of a network's library that can go wrong by throwing.
enum class SandboxCall { load, show };

struct SandboxNetworkSettings {
    double fillRate = 1.0;  ///< share of loads that are filled, 0 to 1
    double latency = 0.0;   ///< game seconds from a load to its answer
    std::string failure = "No fill";
    // A broken library: every load (a cache, VideoAds' initialisation) or show of any kind
    // throws. "throws": ["load", "show"] in the file.
    bool throwsOnLoad = false;
    bool throwsOnShow = false;
};

struct SandboxSettings {
    // Scripted (headless): only scenario steps and tests answer loads. Simulated (desktop): the
    // settings below answer them.
    bool simulate = false;
    std::map<std::string, SandboxNetworkSettings, std::less<>> networks;
    // VideoAds placement name -> the kind of ad it serves.
    std::map<std::string, AdKind, std::less<>> videoAdsPlacements = {
        {"video", AdKind::interstitial}, {"rewardedVideo", AdKind::rewarded}};

    const SandboxNetworkSettings& For(std::string_view network) const;
};

// Reads ads-sandbox.json (null: the defaults); every problem is added to `errors` naming the
// file, the JSON path and the reason.
SandboxSettings ReadSandboxSettings(const nlohmann::json* config, std::vector<std::string>& errors,
                                    const std::string& file = "ads-sandbox.json");

}  // namespace trainsim
