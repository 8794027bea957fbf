// Full-screen movies (the splash video): names checked, looked up under assets/movies/, shown
// by the installed player and traced.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/movie/MovieOptions.h"
#include "platform/movie/MoviePlayer.h"
#include "platform/runtime/Result.h"
#include "platform/runtime/Service.h"

namespace trainsim {

class Runtime;

// Every call is traced as {"type": "movie", "file": <the name asked for>, "played": <bool>}.
class Movies : public Service {
public:
    // Shows nothing until the backend installs its player.
    Movies(Runtime& runtime, std::filesystem::path assetsDir);

    // Plays <assetsDir>/movies/<file>; succeeds when it was shown, and otherwise says why. The
    // name must be a plain file name: one with a path separator, or "." or "..", is refused
    // with a warning, and a player that throws is logged as an error.
    Result<void> PlayFullScreen(const std::string& file, const MovieOptions& options = {});

    // Null takes the player away: movies are refused, with a warning, until another comes.
    void SetPlayer(std::unique_ptr<MoviePlayer> player);
    const std::filesystem::path& directory() const { return directory_; }

private:
    Result<void> Show(const std::string& file, const MovieOptions& options);

    Runtime* runtime_;  ///< owns this service and outlives it
    std::filesystem::path directory_;
    std::unique_ptr<MoviePlayer> player_;
};

// Adds the movie service to `runtime` (or finds the one already there).
Movies& AddMovies(Runtime& runtime, std::filesystem::path assetsDir);

}  // namespace trainsim
