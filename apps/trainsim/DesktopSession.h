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

// Opens the window for `platform` (not yet installed in it). `live`: the player's devices, real
// time movies and sound, with the player's controls from `controlsFile` (empty: the defaults).
// Throws std::runtime_error when the window cannot open (no display, no GL 3.3).
std::shared_ptr<desktop::DesktopBackend> OpenDesktop(
    Platform& platform, const DesktopArgs& args, bool live,
    const std::filesystem::path& controlsFile = {});

}  // namespace trainsim::app
