// The names every ad-network call and report is traced with, and the one place that writes them.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/Enum.h"

namespace trainsim {

class Trace;

TRAINSIM_ENUM(AdKind, interstitial, rewarded, banner)

// The five networks, by the names the trace and the scenario steps use.
namespace ad_network {
inline constexpr std::string_view kAdMob = "AdMob";
inline constexpr std::string_view kVideoAds = "VideoAds";
inline constexpr std::string_view kFacebook = "Facebook";
inline constexpr std::string_view kAdColony = "AdColony";
inline constexpr std::string_view kChartboost = "Chartboost";
}  // namespace ad_network

std::string_view AdKindName(AdKind kind);

// Where a call lands inside the network: AdMob has none; the others name a placement, a zone or
// a location.
struct AdSpot {
    std::string_view key;  ///< "placement", "zone", "location", or empty
    std::string value;
};

// {"type": "ad", "network", "kind", "op", and the spot when there is one}.
void TraceAdCall(Trace& trace, std::string_view network, AdKind kind, std::string_view op,
                 const AdSpot& spot = {});
// A report the game heard and paid nothing for: {"op": "ignored", "report", "reason"}.
void TraceAdIgnored(Trace& trace, std::string_view network, AdKind kind, std::string_view report,
                    std::string_view reason);
// A set-up call that concerns no kind of ad (initialize, configure).
void TraceAdSetup(Trace& trace, std::string_view network, std::string_view op);

}  // namespace trainsim
