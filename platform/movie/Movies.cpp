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

bool Movies::PlayFullScreen(const std::string& file, const MovieOptions& options) {
    const bool played = Show(file, options);
    runtime_->trace().Emit("movie", {{"file", file}, {"played", played}});
    return played;
}

bool Movies::Show(const std::string& file, const MovieOptions& options) {
    if (!PlainFileName(file)) {
        runtime_->log().Warning("movie \"" + file + "\" refused: a movie is a plain file name in " +
                                directory_.string());
        return false;
    }
    if (!player_) {
        runtime_->log().Warning("movie \"" + file + "\" not shown: there is no screen to show it");
        return false;
    }
    try {
        return player_->Play(directory_ / file, options);
    } catch (const std::exception& e) {
        runtime_->log().Error("movie \"" + file + "\" failed: " + e.what());
        return false;
    }
}

Movies& AddMovies(Runtime& runtime, std::filesystem::path assetsDir) {
    if (Movies* existing = runtime.FindService<Movies>()) {
        return *existing;
    }
    return runtime.AddService(std::make_unique<Movies>(runtime, std::move(assetsDir)));
}

}  // namespace trainsim
