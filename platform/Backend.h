// What a backend gives the game: the devices read at the start of a frame, the picture shown at
// its end, and the services that reach the outside world (web links, movies, the sound device,
// dialogs and full-screen ads drawn over the game, screenshots). The headless backend fixes all of
// it for tests and automation; the desktop one is a real window.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/movie/MoviePlayer.h"
#include "platform/runtime/Result.h"

namespace trainsim {

class AudioMixer;

class Backend {
public:
    virtual ~Backend() = default;

    // The real time the next frame steps by. A journal of live play notes it here; a replay
    // answers with the time it recorded.
    virtual double FrameSeconds(double measured) { return measured; }

    // Turns what the devices reported since the last frame into input actions, axes and pointer
    // events for the next step; notes a request to close.
    virtual void PumpEvents() = 0;
    // Shows the frame the step just made. Reads the game's state, never changes it.
    virtual void Present() = 0;
    // The player asked to close the game (the window's close button).
    virtual bool CloseRequested() const { return false; }

    // Opens an address the application has already checked is http or https.
    virtual void OpenUrl(const std::string& address) = 0;
    // The player for full-screen movies; null keeps the platform's own (which checks the file).
    virtual std::unique_ptr<MoviePlayer> CreateMoviePlayer() { return nullptr; }
    // Plays the mixer out loud until StopAudio; a backend without sound leaves it on game time.
    virtual void StartAudio(AudioMixer& /*mixer*/) {}
    virtual void StopAudio() {}
    // A native dialog or a full-screen ad covers the game: the driving controls wait.
    virtual bool OverlayCovers() const = 0;
    // Writes what the player sees as a PNG; fails when there is nothing to take.
    virtual Result<void> Screenshot(const std::filesystem::path& file) = 0;

    // Hears what the devices did to the game besides input (focus lost, an ad the player
    // closed) as the backend does it; empty: nobody listens.
    using Listener = std::function<void(const nlohmann::json&)>;
    void SetListener(Listener listener) { listener_ = std::move(listener); }

protected:
    void Noted(const nlohmann::json& event) const {
        if (listener_) {
            listener_(event);
        }
    }

private:
    Listener listener_;
};

}  // namespace trainsim
