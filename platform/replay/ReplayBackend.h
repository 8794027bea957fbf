// Plays a journal back through the same frame loop live play ran: each frame steps by its
// recorded time, and what came in during it goes to the game as it did then. An event the game
// can no longer take (a press on a control that is not there, an answer with no dialog open)
// stops the replay: the divergence names the frame and the event.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/Backend.h"
#include "platform/replay/Journal.h"

namespace trainsim {

class Runtime;

class ReplayBackend : public Backend, public std::enable_shared_from_this<ReplayBackend> {
public:
    // `inner` draws the frames and opens links (the headless backend, or a window); its own
    // devices are pumped but reach nothing.
    ReplayBackend(Runtime& runtime, Journal journal, std::shared_ptr<Backend> inner);

    // The next frame's recorded time; 0 once the journal has no frame left.
    double FrameSeconds(double measured) override;
    void PumpEvents() override;
    void Present() override;
    // The journal's close button, or a divergence: either way the loop stops.
    bool CloseRequested() const override { return closed_ || divergence_.has_value(); }
    void OpenUrl(const std::string& address) override { inner_->OpenUrl(address); }
    std::unique_ptr<MoviePlayer> CreateMoviePlayer() override;
    void StartAudio(AudioMixer& mixer) override { inner_->StartAudio(mixer); }
    void StopAudio() override { inner_->StopAudio(); }
    // As the window has it: a dialog is open, or a full-screen ad was up when last looked at.
    bool OverlayCovers() const override;
    Result<void> Screenshot(const std::filesystem::path& file) override {
        return inner_->Screenshot(file);
    }

    // Every recorded frame has been stepped.
    bool finished() const { return next_ >= journal_.frames.size(); }
    std::uint64_t framesReplayed() const { return next_; }
    std::uint64_t framesRecorded() const { return journal_.frames.size(); }
    // "frame 12: pointer down at (960, 540) on Canvas/Play: ..." once the replay diverged.
    const std::optional<std::string>& divergence() const { return divergence_; }
    // Marks a divergence found outside the journal's events (the game quit too early).
    void Diverge(const std::string& why);

    // For the movie player: takes the next movie the frame recorded.
    std::optional<nlohmann::json> TakeMovie(const std::string& file);

private:
    void Apply(const nlohmann::json& event);
    void Follow();
    void Diverge(const nlohmann::json& event, const std::string& why);

    Runtime* runtime_;  ///< outlives this backend
    Journal journal_;
    std::shared_ptr<Backend> inner_;
    std::size_t next_ = 0;  ///< the frame to step next
    const JournalFrame* current_ = nullptr;
    std::deque<nlohmann::json> movies_;  ///< the current frame's movie ends, in order
    bool fullScreenAd_ = false;
    bool closed_ = false;
    std::optional<std::string> divergence_;
};

}  // namespace trainsim
