// A backend that shows a movie file full screen (headless: checks the file; desktop: decodes).
#pragma once

#include <filesystem>

#include "platform/movie/MovieOptions.h"
#include "platform/runtime/Result.h"

namespace trainsim {

class MoviePlayer {
public:
    virtual ~MoviePlayer() = default;
    // Shows the movie at `path` until it ends or is cancelled; fails, saying why, when it could
    // not be shown.
    virtual Result<void> Play(const std::filesystem::path& path, const MovieOptions& options) = 0;
};

}  // namespace trainsim
