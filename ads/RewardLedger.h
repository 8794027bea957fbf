// Which rewarded shows the manager started and whether each has paid: a reward report pays only
// for the latest show started on its network, once, and only while that show is open.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace trainsim {

class RewardLedger {
public:
    // A rewarded show handed to `network`; its number, never 0.
    std::uint64_t Started(std::string_view network);
    // The show ended without a reward (skipped, failed, closed first): a later report is stale.
    // `show` 0: whichever show the network has open.
    void Ended(std::string_view network, std::uint64_t show = 0);
    // A reward report from `network`, about `show` when the report tells which (0 when not).
    // Empty when it pays (the show is then paid); otherwise why it pays nothing.
    std::string Claim(std::string_view network, std::uint64_t show = 0);
    // Whether `network` has a show that may still pay.
    bool Open(std::string_view network) const;

private:
    enum class State { open, paid, ended };
    struct Show {
        std::uint64_t number = 0;
        State state = State::open;
    };
    std::map<std::string, Show, std::less<>> latest_;
    std::uint64_t next_ = 1;
};

}  // namespace trainsim
