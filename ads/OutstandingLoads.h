// The loads the manager has asked a network for and not yet heard back about: at most one per
// network, kind and unit, so a player tapping through unfilled placements does not pile up
// requests.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "platform/adnetworks/AdTrace.h"

namespace trainsim {

class OutstandingLoads {
public:
    static std::string Key(std::string_view network, AdKind kind, std::string_view unit);

    // Runs `load` unless a load of `key` is out already; it is out until Answered. A load that
    // throws never went out.
    void Run(const std::string& key, const std::function<void()>& load);
    void Answered(std::string_view key);
    bool Out(std::string_view key) const { return out_.contains(key); }

private:
    std::set<std::string, std::less<>> out_;
};

}  // namespace trainsim
