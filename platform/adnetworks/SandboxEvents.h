// The reports each sandbox network can send, per kind of ad, for checking scenario steps.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/adnetworks/AdTrace.h"

namespace trainsim {

// The five network names, in the order the trace lists them.
const std::vector<std::string>& SandboxNetworkNames();
// The network's spot key ("placement", "zone", "location"; empty for AdMob); null when unknown.
const std::string* SandboxSpotKey(std::string_view network);
// The events `network` reports for `kind`; null when it serves no such ads.
const std::vector<std::string>* SandboxEvents(std::string_view network, AdKind kind);

}  // namespace trainsim
