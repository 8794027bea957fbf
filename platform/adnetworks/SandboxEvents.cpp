// The sandbox networks' reports by name.
#include "platform/adnetworks/SandboxEvents.h"

#include <map>

namespace trainsim {

namespace {
// Holds one constant table of what the sandbox networks can report, by network name and then kind
// of ad, and answers lookups from it. Unknown names and kinds a network does not serve give null
// rather than an error. Results point into function-local statics, so they stay valid until the
// program ends and callers must not free them.
struct Known {
    std::string spot;
    std::map<AdKind, std::vector<std::string>> events;
};

// std::less<> lets find take a string_view without building a string.
const std::map<std::string, Known, std::less<>>& Table() {
    static const std::map<std::string, Known, std::less<>> table = {
        {"AdMob",
         {"",
          {{AdKind::interstitial, {"loaded", "failed", "closed"}},
           {AdKind::rewarded, {"loaded", "failed", "reward", "closed"}},
           {AdKind::banner, {"loaded", "failed"}}}}},
        {"VideoAds",
         {"placement",
          {{AdKind::interstitial, {"loaded", "finished", "skipped", "failed"}},
           {AdKind::rewarded, {"loaded", "finished", "skipped", "failed"}}}}},
        {"Facebook",
         {"placement",
          {{AdKind::interstitial, {"loaded", "failed", "shown", "clicked", "closed"}},
           {AdKind::rewarded,
            {"loaded", "failed", "shown", "clicked", "reward", "not-validated", "closed",
             "activity-destroyed"}}}}},
        {"AdColony",
         {"zone",
          {{AdKind::interstitial, {"loaded", "failed", "expiring", "reward", "closed"}},
           {AdKind::rewarded, {"loaded", "failed", "expiring", "reward", "closed"}}}}},
        {"Chartboost",
         {"location",
          {{AdKind::interstitial, {"loaded", "failed", "clicked", "closed"}},
           {AdKind::rewarded, {"loaded", "failed", "clicked", "closed", "reward"}}}}},
    };
    return table;
}
}  // namespace

const std::vector<std::string>& SandboxNetworkNames() {
    // Listed apart from the table because a map iterates in sorted order, AdColony first; a
    // network added to one must be added to the other.
    static const std::vector<std::string> names = {"AdMob", "VideoAds", "Facebook", "AdColony",
                                                   "Chartboost"};
    return names;
}

const std::string* SandboxSpotKey(std::string_view network) {
    auto it = Table().find(network);
    // AdMob gives a pointer to an empty string, which differs from null for an unknown network.
    return it == Table().end() ? nullptr : &it->second.spot;
}

const std::vector<std::string>* SandboxEvents(std::string_view network, AdKind kind) {
    auto it = Table().find(network);
    if (it == Table().end()) {
        return nullptr;
    }
    auto events = it->second.events.find(kind);
    // Facebook with banner ends here as null: the network is known, the kind is not.
    return events == it->second.events.end() ? nullptr : &events->second;
}

}  // namespace trainsim
