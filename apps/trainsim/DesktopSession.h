// The desktop backend the app's command line asks for.
#pragma once

#include <filesystem>
#include <memory>

#include "apps/trainsim/DesktopArgs.h"

namespace trainsim {
class Platform;
namespace desktop {
class DesktopBackend;
}  // namespace desktop
}  // namespace trainsim

namespace trainsim::app {

// The player's files in the data folder that the window keeps: the controls and the window's
// own state. Empty: the defaults, and nothing is written.
struct DesktopFiles {
    std::filesystem::path controls;
    std::filesystem::path windowState;
};

// Opens the window for `platform` (not yet installed in it). `live`: the player's devices, real
// time movies and sound, with the player's `files`. Throws std::runtime_error when the window
// cannot open (no display, no GL 3.3).
std::shared_ptr<desktop::DesktopBackend> OpenDesktop(Platform& platform, const DesktopArgs& args,
                                                     bool live, const DesktopFiles& files = {});

}  // namespace trainsim::app
