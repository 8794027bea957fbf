/*
 * Turns the parsed arguments and file paths into window options, applies any requested quality
 * level to the runtime, then opens the backend, turning a failed result into an exception.
 */
#include "apps/trainsim/DesktopSession.h"

#include <stdexcept>
#include <utility>

#include "platform/Platform.h"
#include "platform/desktop/DesktopBackend.h"

namespace trainsim::app {

std::shared_ptr<desktop::DesktopBackend> OpenDesktop(Platform& platform, const DesktopArgs& args,
                                                     bool live, const DesktopFiles& files) {
    Runtime& runtime = platform.runtime();
    desktop::DesktopOptions options;
    options.window.width = args.width;
    options.window.height = args.height;
    options.live = live;
    options.sound = live;
    options.restWhenStill = live;
    options.controlsFile = files.controls;
    options.windowStateFile = files.windowState;
    // Only when the command line gave no size may the saved window state replace the width and
    // height set above.
    options.windowSizeFromState = !args.windowGiven;
    options.screenshotAtSeconds = args.screenshotAt;
    options.screenshotFile = args.screenshotFile;
    // Without a requested quality the runtime keeps the level it already has.
    if (args.quality) {
        runtime.application().SetQualityLevel(*args.quality);
    }
    Result<std::shared_ptr<desktop::DesktopBackend>> backend =
        desktop::DesktopBackend::Open(runtime, options);
    if (!backend) {
        throw std::runtime_error("the window cannot open: " + backend.error());
    }
    return std::move(backend).value();
}

}  // namespace trainsim::app
