// Binds the game and the desktop backends to a platform about to run.
#include "apps/trainsim/DesktopSession.h"

#include <stdexcept>

#include "apps/game/Game.h"
#include "platform/Platform.h"
#include "platform/audio/AudioMixer.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/MovieScreen.h"
#include "platform/desktop/UrlOpener.h"
#include "platform/desktop/media/SdlAudioDevice.h"
#include "platform/movie/Movies.h"

namespace trainsim::app {

DesktopSession::~DesktopSession() {
    audio.reset();
    game.reset();
    shell.reset();
}

std::shared_ptr<DesktopSession> StartDesktopSession(Platform& platform, const DesktopArgs& args,
                                                    bool live) {
    Runtime& runtime = platform.runtime();
    auto session = std::make_shared<DesktopSession>();
    desktop::ShellOptions options;
    options.window.width = args.width;
    options.window.height = args.height;
    options.liveInput = live;
    options.screenshotAtSeconds = args.screenshotAt;
    options.screenshotFile = args.screenshotFile;
    if (args.quality) {
        runtime.application().SetQualityLevel(*args.quality);
    }
    std::string error;
    session->shell = desktop::DesktopShell::Open(runtime, options, error);
    if (!session->shell) {
        throw std::runtime_error("the window cannot open: " + error);
    }
    session->game = std::make_unique<GameSession>(platform);
    desktop::PresentEveryFrame(runtime, session->shell);
    runtime.application().urlOpener = [&runtime](const std::string& address) {
        if (!desktop::OpenInBrowser(address)) {
            runtime.log().Warning("could not start xdg-open for " + address);
        }
    };
    if (auto* movies = runtime.FindService<Movies>()) {
        movies->SetPlayer(std::make_unique<desktop::DesktopMoviePlayer>(session->shell, live));
    }
    // Sound where there is a device; silent otherwise, as the game runs the same either way.
    if (live) {
        if (auto* mixer = runtime.FindService<AudioMixer>()) {
            session->audio = desktop::SdlAudioDevice::Open(*mixer, error);
            if (!session->audio) {
                runtime.log().Info("no sound device: " + error);
            }
        }
    }
    return session;
}

}  // namespace trainsim::app
