// Full-screen movies in the browser's own <video> element, laid over the canvas. The page cannot
// wait inside a frame as the desktop's player does, so a movie that starts is shown while the
// game's frames wait (MovieShowing) until it ends.
#pragma once

#include <filesystem>
#include <string>

#include "platform/movie/MoviePlayer.h"

namespace trainsim::web {

class WebMoviePlayer : public MoviePlayer {
public:
    // Starts the movie from the page's files; fails when the file is not there or the browser
    // plays no movie of its kind. Muted: a page may start only a silent movie by itself.
    Result<void> Play(const std::filesystem::path& path, const MovieOptions& options) override;
};

// A movie covers the page: the game's frames and the player's input wait.
bool MovieShowing();
// Why the last movie stopped before its end (the browser could not decode it), once; "" if it
// played through.
std::string TakeMovieProblem();

// The MIME type the page's video element is asked about for a movie file ("" when unknown).
std::string MovieType(const std::filesystem::path& file);

}  // namespace trainsim::web
