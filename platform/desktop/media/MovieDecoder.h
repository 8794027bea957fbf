// Reads a splash movie file with FFmpeg, one picture at a time, as RGBA pixels and their time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Result.h"

namespace trainsim::desktop {

// One picture of a movie, ready to upload as a texture.
struct MovieFrame {
    int width = 0;
    int height = 0;
    double time = 0.0;               ///< seconds from the movie's start when it is shown
    std::vector<std::uint8_t> rgba;  ///< width * height * 4 bytes, top row first, no padding
};

class MovieDecoder {
public:
    // Opens `path` and decodes its first picture, so that a file the player could show nothing
    // of is refused here: missing, empty, not a movie, no video stream, or no picture that
    // decodes. Then fails saying why.
    static Result<std::unique_ptr<MovieDecoder>> Open(const std::filesystem::path& path);

    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    int width() const;
    int height() const;
    double frameRate() const;  ///< pictures a second; 0 when the file does not say
    double duration() const;   ///< seconds; 0 when the file does not say

    // The next picture in showing order; false once every picture is out (the last ones come
    // from the decoder's flush at the end of the file). A file cut short ends where its data
    // does; error() then tells what stopped it, if anything did.
    bool NextFrame(MovieFrame& out);
    const std::string& error() const;

private:
    struct State;
    explicit MovieDecoder(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

}  // namespace trainsim::desktop
