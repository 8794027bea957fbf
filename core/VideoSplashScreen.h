// The boot splash: the publisher's movie for this build's identifier, then the main-menu state
// and the game scene.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Behaviour.h"

namespace trainsim {

class VideoSplashScreen : public Behaviour {
public:
    // A movie that never plays is asked for in this many frames, then skipped.
    static constexpr int kMaxPlayAttempts = 3;

    // The movie of the first brand word the identifier contains (case-sensitive), if any.
    static std::optional<std::string> MovieFor(std::string_view identifier);

    void Start() override;

private:
    Routine VideoSplash();
};

}  // namespace trainsim
