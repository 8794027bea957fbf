// Splash movies on the desktop: decoded with the media decoder and shown full screen on black,
// the picture's shape kept, in a loop of its own that keeps the window answering.
#pragma once

#include <memory>

#include "platform/movie/MoviePlayer.h"

namespace trainsim::desktop {

class DesktopBackend;

class DesktopMoviePlayer : public MoviePlayer {
public:
    // `realTime`: each picture waits for its time; scripted runs show every picture at once.
    DesktopMoviePlayer(std::weak_ptr<DesktopBackend> backend, bool realTime);
    Result<void> Play(const std::filesystem::path& path, const MovieOptions& options) override;
    std::uint64_t picturesShown() const { return shown_; }

private:
    std::weak_ptr<DesktopBackend> backend_;
    bool realTime_;
    std::uint64_t shown_ = 0;
};

// Where a picture of `picture` size goes in a screen of `screen` size, for each scaling.
struct ScreenRect {
    float x, y, width, height;
};
ScreenRect PlaceMovie(float pictureWidth, float pictureHeight, float screenWidth,
                      float screenHeight, MovieOptions::Scaling scaling);

}  // namespace trainsim::desktop
