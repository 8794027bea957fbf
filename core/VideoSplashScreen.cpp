/*
 * Picks a movie by searching the build identifier for a brand word, waits until it has played or
 * been given up on, then waits for the game manager and hands over to the main menu. It all runs
 * as one routine begun by Start, so each wait suspends the routine instead of blocking the frame.
 * An identifier with no known word goes straight to the wait for the manager.
 */
#include "core/VideoSplashScreen.h"

#include <array>
#include <utility>

#include "core/GameManager.h"
#include "platform/movie/Movies.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

namespace {

// Tested in this order: an identifier with two brand words plays the first one's movie.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kMovies = {{
    {"vostrel", "vostrel.mp4"},
    {"brontal", "brontal.mp4"},
    {"pimsett", "pimsett.mp4"},
}};

constexpr int kGameScene = 1;

}  // namespace

std::optional<std::string> VideoSplashScreen::MovieFor(std::string_view identifier) {
    for (const auto& [word, movie] : kMovies) {
        if (identifier.find(word) != std::string_view::npos) {
            return std::string(movie);
        }
    }
    return std::nullopt;
}

void VideoSplashScreen::Start() {
    StartRoutine(VideoSplash());
}

// The wait polls this until it returns true, which means either played or given up. Capturing
// attempts by reference is sound because the routine's frame holds it for as long as the wait
// runs.
Routine VideoSplashScreen::VideoSplash() {
    if (const std::optional<std::string> movie = MovieFor(runtime().application().identifier)) {
        int attempts = 0;
        const std::string file = *movie;
        auto played = [this, file, &attempts] {
            MovieOptions options;
            options.background = Color::Black();
            options.showControls = false;
            options.cancelOnInput = false;
            options.scaling = MovieOptions::Scaling::AspectFit;
            const Result<void> shown = runtime().GetService<Movies>().PlayFullScreen(file, options);
            if (shown) {
                return true;
            }
            // Failures one and two return false, so the movie is asked for again; the third logs
            // the error and returns true, so a broken movie cannot hold up the boot.
            if (++attempts < kMaxPlayAttempts) {
                return false;
            }
            runtime().log().Warning("splash movie " + file + " could not be played after " +
                                    std::to_string(kMaxPlayAttempts) + " tries (" + shown.error() +
                                    "); skipping it");
            return true;
        };
        co_await WaitUntil(played);
    }

    // The manager is dereferenced right after this wait, so the state change must not move above
    // it.
    auto managerReady = [] { return static_cast<bool>(GameManager::gameManager); };
    co_await WaitUntil(managerReady);
    GameManager::gameManager->ChangeGameState(GameState::MainMenu);
    runtime().LoadScene(kGameScene);
}

}  // namespace trainsim
