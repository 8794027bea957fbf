// The rewarded shows' ledger.
#include "ads/RewardLedger.h"

namespace trainsim {

std::uint64_t RewardLedger::Started(std::string_view network) {
    const std::uint64_t number = next_++;
    latest_.insert_or_assign(std::string(network), Show{number, State::open});
    return number;
}

void RewardLedger::Ended(std::string_view network, std::uint64_t show) {
    const auto it = latest_.find(network);
    if (it != latest_.end() && (show == 0 || show == it->second.number) &&
        it->second.state == State::open) {
        it->second.state = State::ended;
    }
}

std::string RewardLedger::Claim(std::string_view network, std::uint64_t show) {
    const auto it = latest_.find(network);
    if (it == latest_.end()) {
        return "no show started";
    }
    Show& latest = it->second;
    if (show != 0 && show != latest.number) {
        return "stale: an earlier show";
    }
    switch (latest.state) {
        case State::paid:
            return "already paid";
        case State::ended:
            return "stale: the show ended unrewarded";
        case State::open:
            break;
    }
    latest.state = State::paid;
    return {};
}

bool RewardLedger::Open(std::string_view network) const {
    const auto it = latest_.find(network);
    return it != latest_.end() && it->second.state == State::open;
}

}  // namespace trainsim
