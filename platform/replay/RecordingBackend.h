// Live play's journal, kept at the one place where a frame takes in the outside world: in front
// of the real backend, it notes each frame's real time, what the devices queued (actions, axes,
// pointer events, and what each press hit), the player's answers to dialogs and closes of ads,
// focus loss, the close button, and how each movie ended. The journal is flushed every second
// of real time and at the end, so a crash loses at most a second of it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "platform/Backend.h"
#include "platform/replay/Journal.h"
#include "platform/runtime/Trace.h"

namespace trainsim {

class Runtime;
struct PlatformOptions;

// The settings file in `dataDir` as it stands, before the game reads (and may mend) it: a
// replay starts from it. Nothing when there is none.
std::optional<std::string> SettingsAtStart(const std::filesystem::path& dataDir);

// The header of live play on a platform made with `options`, by the program of `version`.
JournalHeader LiveJournalHeader(Runtime& runtime, const PlatformOptions& options,
                                std::string version, std::optional<std::string> settings);

// The name of what a pointer at `point` (canvas pixels) would press or hit: the control's path,
// else the graphic's, else empty; a control that would not take the press is said to be so. A
// replay checks its presses against it.
std::string PointerTarget(Runtime& runtime, float x, float y);

class RecordingBackend : public Backend, public std::enable_shared_from_this<RecordingBackend> {
public:
    static constexpr std::int64_t kFlushMicros = 1'000'000;

    // Starts `file` with `header` and listens to `runtime`'s input and `inner`'s devices; fails
    // when the file cannot be written.
    static Result<std::shared_ptr<RecordingBackend>> Open(Runtime& runtime,
                                                          std::shared_ptr<Backend> inner,
                                                          const std::filesystem::path& file,
                                                          const JournalHeader& header);
    ~RecordingBackend() override;
    RecordingBackend(const RecordingBackend&) = delete;
    RecordingBackend& operator=(const RecordingBackend&) = delete;

    // The trace sink to install: events pass on to `next` (which may be empty), and the answers
    // the player gave to dialogs are noted.
    Trace::Sink Watch(Trace::Sink next);

    double FrameSeconds(double measured) override;
    void PumpEvents() override;
    // Shows the frame, then writes its line.
    void Present() override;
    bool CloseRequested() const override { return inner_->CloseRequested(); }
    void OpenUrl(const std::string& address) override { inner_->OpenUrl(address); }
    std::unique_ptr<MoviePlayer> CreateMoviePlayer() override;
    void StartAudio(AudioMixer& mixer) override { inner_->StartAudio(mixer); }
    void StopAudio() override { inner_->StopAudio(); }
    bool OverlayCovers() const override { return inner_->OverlayCovers(); }
    Result<void> Screenshot(const std::filesystem::path& file) override {
        return inner_->Screenshot(file);
    }

    // Writes the end line and closes the journal (at quit); later frames are not written.
    void Finish();
    // False once a write failed: the journal is not whole.
    bool good() const { return good_; }
    std::uint64_t frames() const { return written_; }
    std::uintmax_t bytesWritten() const { return bytes_; }

private:
    RecordingBackend() = default;
    void Note(nlohmann::json event);
    void Write(const std::string& line);
    void Flush();

    Runtime* runtime_ = nullptr;  ///< outlives this backend
    std::shared_ptr<Backend> inner_;
    std::filesystem::path file_;
    std::ofstream out_;
    JournalFrame frame_;
    bool pumping_ = false;  ///< inside the devices' pump: what happens now came from outside
    bool closeNoted_ = false;
    bool finished_ = false;
    bool good_ = true;
    std::int64_t unflushedMicros_ = 0;
    std::uint64_t written_ = 0;
    std::uintmax_t bytes_ = 0;
};

}  // namespace trainsim
