// A backend that shows a movie file full screen (headless: checks the file; desktop: decodes).
#pragma once

#include <filesystem>

#include "platform/movie/MovieOptions.h"

namespace trainsim {

class MoviePlayer {
public:
    virtual ~MoviePlayer() = default;
    // Shows the movie at `path` until it ends or is cancelled; false when it could not be shown.
    virtual bool Play(const std::filesystem::path& path, const MovieOptions& options) = 0;
};

}  // namespace trainsim
