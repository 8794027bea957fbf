// The outstanding loads.
#include "ads/OutstandingLoads.h"

namespace trainsim {

// Keeps the keys of loads still in flight: Run adds one, Answered removes it, and both sides must
// build it through Key.
std::string OutstandingLoads::Key(std::string_view network, AdKind kind, std::string_view unit) {
    std::string key(network);
    key += '/';
    key += AdKindName(kind);
    key += '/';
    key += unit;
    return key;
}

void OutstandingLoads::Run(const std::string& key, const std::function<void()>& load) {
    // Inserted before the load runs, so an answer arriving during the call finds a key to erase.
    if (!out_.insert(key).second) {
        return;
    }
    try {
        load();
    } catch (...) {
        out_.erase(key);
        throw;
    }
}

void OutstandingLoads::Answered(std::string_view key) {
    const auto it = out_.find(key);
    if (it != out_.end()) {
        out_.erase(it);
    }
}

}  // namespace trainsim
