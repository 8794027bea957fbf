// Without a screen the only thing to know is whether a real player would have had a file.
#include "platform/headless/HeadlessMoviePlayer.h"

#include <system_error>

namespace trainsim {

Result<void> HeadlessMoviePlayer::Play(const std::filesystem::path& path,
                                       const MovieOptions& /*options*/) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return Failure{path.string() + ": no such movie file"};
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size == 0) {
        return Failure{path.string() + ": the movie file is empty"};
    }
    return {};
}

}  // namespace trainsim
