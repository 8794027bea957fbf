// The movie loop: decode, wait for the picture's time, draw, swap, answer the window.
#include "platform/desktop/media/MovieScreen.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/gl/TextureCache.h"
#include "platform/desktop/media/MovieDecoder.h"

namespace trainsim::desktop {

// Plays a movie on the calling thread and returns only when it is over. For each picture the
// decoder yields, Play waits until it is due if realTime_ is set, empties the SDL event queue,
// then uploads the picture and draws it in the rectangle PlaceMovie works out for the window's
// current size.
ScreenRect PlaceMovie(float pictureWidth, float pictureHeight, float screenWidth,
                      float screenHeight, MovieOptions::Scaling scaling) {
    if (scaling == MovieOptions::Scaling::Fill || pictureWidth <= 0 || pictureHeight <= 0) {
        return {0, 0, screenWidth, screenHeight};
    }
    const float sx = screenWidth / pictureWidth;
    const float sy = screenHeight / pictureHeight;
    // A 200 by 100 picture on a 400 by 400 screen has ratios 2 and 4. AspectFit takes 2, giving
    // 400 by 200 at y 100; otherwise 4 gives 800 by 400 at x -200, with the sides cut off.
    const float s =
        scaling == MovieOptions::Scaling::AspectFit ? std::min(sx, sy) : std::max(sx, sy);
    const float w = pictureWidth * s;
    const float h = pictureHeight * s;
    return {(screenWidth - w) * 0.5f, (screenHeight - h) * 0.5f, w, h};
}

DesktopMoviePlayer::DesktopMoviePlayer(std::weak_ptr<DesktopBackend> backend, bool realTime)
    : backend_(std::move(backend)), realTime_(realTime) {}

Result<void> DesktopMoviePlayer::Play(const std::filesystem::path& path,
                                      const MovieOptions& options) {
    // Holding the lock's result keeps the backend alive for the whole loop. It is tested after the
    // file is opened, so a bad file is reported even when the window is gone.
    const auto backend = backend_.lock();
    Result<std::unique_ptr<MovieDecoder>> opened = MovieDecoder::Open(path);
    if (!opened) {
        return Failure{opened.error()};
    }
    if (!backend) {
        return Failure{"the window the movie was to play in is closed"};
    }
    const std::unique_ptr<MovieDecoder> decoder = std::move(opened).value();
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    MovieFrame frame;
    while (decoder->NextFrame(frame)) {
        if (realTime_) {
            // Due times count from the one start, so delays do not add up: a picture at 0.4 s is
            // due then even if the one before ran late. A late picture is shown at once, not
            // dropped.
            const auto due = start + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(frame.time));
            std::this_thread::sleep_until(due);
        }
        // Keep the window answering; only a close, or input when the game allows it, ends it.
        SDL_Event event;
        bool stop = false;
        while (SDL_PollEvent(&event) != 0) {
            // Presses are taken off the queue whether or not they cancel, and are not put back.
            const bool input = event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN ||
                               event.type == SDL_FINGERDOWN;
            if (event.type == SDL_QUIT) {
                SDL_PushEvent(&event);  // the game's loop still has to see it
                stop = true;
            } else if (input && options.cancelOnInput) {
                stop = true;
            }
        }
        if (stop) {
            break;
        }
        const glm::ivec2 size = backend->window().DrawableSize();
        const GlTexture picture = UploadRgba(frame.rgba.data(), frame.width, frame.height, false);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, size.x, size.y);
        const Color bg = options.background;
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        // Without the clear, the area AspectFit leaves around the picture would hold stale pixels.
        glClear(GL_COLOR_BUFFER_BIT);
        const ScreenRect r =
            PlaceMovie(static_cast<float>(frame.width), static_cast<float>(frame.height),
                       static_cast<float>(size.x), static_cast<float>(size.y), options.scaling);
        UiRenderer& ui = backend->renderer().ui();
        ui.Begin(size, CanvasMapping{});  // window pixels, not the canvas
        ui.Fill({r.x, r.y, r.width, r.height}, Color::White(), picture.get());
        ui.End();
        backend->window().Swap();
        ++shown_;
    }
    return {};
}

}  // namespace trainsim::desktop
