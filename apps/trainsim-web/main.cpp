// trainsim in a browser: the game on the page's canvas, one frame per animation frame. The
// shipped data is in the page's data file under /assets; the settings live under /data.
#include <emscripten/emscripten.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "apps/game/Game.h"
#include "apps/trainsim-web/BrowserSaves.h"
#include "apps/trainsim-web/PageProbe.h"
#include "platform/Platform.h"
#include "platform/audio/AudioMixer.h"
#include "platform/runtime/Runtime.h"
#include "platform/web/WebBackend.h"
#include "platform/web/WebMovie.h"

namespace {

struct WebGame {
    std::unique_ptr<trainsim::Platform> platform;
    std::shared_ptr<trainsim::web::WebBackend> backend;
    std::unique_ptr<trainsim::GameSession> session;
    double last = 0.0;
};

// Lives as long as the page: the browser calls Frame until the tab goes.
std::unique_ptr<WebGame> game;

void Frame() {
    // A movie over the page stands for the desktop's movie screen, which keeps its frame until
    // the movie ends: the next frame is measured from the one before the movie.
    if (trainsim::web::MovieShowing()) {
        // The page plays the movie by itself: its frames are time to make the sounds in.
        if (auto* mixer = game->platform->runtime().FindService<trainsim::AudioMixer>()) {
            mixer->MakeClips(4 * trainsim::AudioMixer::kClipSamplesPerFrame);
        }
        return;
    }
    const double now = emscripten_get_now();
    game->platform->Frame((now - game->last) / 1000.0);
    game->last = now;
}

// The page shows where the start is (and why it stopped) over its loading screen.
EM_JS(void, ShowStatus, (const char* text), {
    if (Module.trainsimStatus)
        Module.trainsimStatus(UTF8ToString(text));
});

// The quality preset the address asks for (?quality=N), or -1.
EM_JS(int, AskedQuality, (), {
    var asked = new URLSearchParams(window.location.search).get("quality");
    return asked == null || isNaN(parseInt(asked, 10)) ? -1 : parseInt(asked, 10);
});

void Say(const std::string& text) {
    std::cerr << "trainsim: " << text << '\n';
    ShowStatus(text.c_str());
}

void Start(const std::string& savesProblem) {
    if (!savesProblem.empty()) {
        Say(savesProblem);
    }
    trainsim::PlatformOptions options;
    options.assetsDir = "/assets";
    options.dataDir = "/data";
    options.platformName = "WebGL";
    options.registerGameTypes = trainsim::RegisterGameTypes;
    options.simulateAds = true;  // nobody scripts the networks in live play
    options.logSink = [](trainsim::LogLevel level, const std::string& text) {
        if (level != trainsim::LogLevel::Info) {
            std::cerr << (level == trainsim::LogLevel::Error ? "error: " : "warning: ") << text
                      << '\n';
        }
    };
    // Each finished save of the settings goes on to IndexedDB.
    options.traceSink = [](const nlohmann::json& line) {
        if (line.value("type", "") == "prefs" && line.value("op", "") == "save") {
            trainsim::app::KeepBrowserSaves();
        }
    };
    std::vector<std::string> problems;
    game = std::make_unique<WebGame>();
    game->platform = trainsim::Platform::Create(options, problems);
    if (!problems.empty()) {
        for (const std::string& problem : problems) {
            Say(problem);
        }
        return;
    }
    trainsim::web::WebOptions web;
    web.font = "/font/DejaVuSans.ttf";
    auto backend = trainsim::web::WebBackend::Open(game->platform->runtime(), web);
    if (!backend) {
        Say(backend.error());
        return;
    }
    game->backend = std::move(backend).value();
    game->platform->UseBackend(game->backend);
    if (const int quality = AskedQuality(); quality >= 0) {
        game->platform->runtime().application().SetQualityLevel(quality);
    }
    game->session = std::make_unique<trainsim::GameSession>(*game->platform);
    trainsim::app::ProbePage(*game->platform, *game->backend);
    game->platform->Boot();
    game->last = emscripten_get_now();
    Say("running");
    emscripten_set_main_loop(Frame, 0, 0);
}

}  // namespace

int main() {
    // The game starts once the saved settings are back from IndexedDB.
    trainsim::app::LoadBrowserSaves("/data", Start);
    return 0;
}
