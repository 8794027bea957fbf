// The player for runs without a screen: a movie "plays" when its file is there and not empty.
#pragma once

#include "platform/movie/MoviePlayer.h"

namespace trainsim {

class HeadlessMoviePlayer : public MoviePlayer {
public:
    Result<void> Play(const std::filesystem::path& path, const MovieOptions& options) override;
};

}  // namespace trainsim
