// What the desktop adds to a running game: the game's session, the window, sound and movies.
#pragma once

#include <memory>

#include "apps/trainsim/DesktopArgs.h"

namespace trainsim {
class GameSession;
class Platform;
namespace desktop {
class DesktopShell;
class SdlAudioDevice;
}  // namespace desktop
}  // namespace trainsim

namespace trainsim::app {

// Lets go of sound first, then the game, then the window.
struct DesktopSession {
    ~DesktopSession();
    std::shared_ptr<desktop::DesktopShell> shell;
    std::unique_ptr<GameSession> game;
    std::unique_ptr<desktop::SdlAudioDevice> audio;
};

// Throws std::runtime_error when the window cannot open (no display, no GL 3.3).
std::shared_ptr<DesktopSession> StartDesktopSession(Platform& platform, const DesktopArgs& args,
                                                    bool live);

}  // namespace trainsim::app
