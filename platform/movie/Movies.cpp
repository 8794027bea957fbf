// The movie service: keeps the game's movie names to plain files in the movies folder.
#include "platform/movie/Movies.h"

#include <utility>

#include "platform/runtime/Runtime.h"

namespace trainsim {

namespace {
// A name from the game must not reach outside assets/movies/.
bool PlainFileName(const std::string& file) {
    return !file.empty() && file != "." && file != ".." &&
           file.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}
}  // namespace

Movies::Movies(Runtime& runtime, std::filesystem::path assetsDir)
    : runtime_(&runtime), directory_(std::move(assetsDir) / "movies") {}

void Movies::SetPlayer(std::unique_ptr<MoviePlayer> player) {
    player_ = std::move(player);
}

Result<void> Movies::PlayFullScreen(const std::string& file, const MovieOptions& options) {
    Result<void> played = Show(file, options);
    runtime_->trace().Emit("movie", {{"file", file}, {"played", played.ok()}});
    return played;
}

Result<void> Movies::Show(const std::string& file, const MovieOptions& options) {
    if (!PlainFileName(file)) {
        std::string refusal = "movie \"" + file + "\" refused: a movie is a plain file name in " +
                              directory_.string();
        runtime_->log().Warning(refusal);
        return Failure{std::move(refusal)};
    }
    if (!player_) {
        std::string refusal = "movie \"" + file + "\" not shown: there is no screen to show it";
        runtime_->log().Warning(refusal);
        return Failure{std::move(refusal)};
    }
    try {
        const Result<void> played = player_->Play(directory_ / file, options);
        if (played) {
            return played;
        }
        // Not logged: a caller that retries (the splash) says so once it gives up.
        return Failure{"movie \"" + file + "\" could not be shown from " + directory_.string() +
                       ": " + played.error()};
    } catch (const std::exception& e) {
        std::string failure = "movie \"" + file + "\" failed: " + e.what();
        runtime_->log().Error(failure);
        return Failure{std::move(failure)};
    }
}

Movies& AddMovies(Runtime& runtime, std::filesystem::path assetsDir) {
    if (Movies* existing = runtime.FindService<Movies>()) {
        return *existing;
    }
    return runtime.AddService(std::make_unique<Movies>(runtime, std::move(assetsDir)));
}

}  // namespace trainsim
