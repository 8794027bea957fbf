// Turns a clip's notes into samples: oscillators, envelopes, a soft low-pass, the mix of tracks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace trainsim {

class AudioClip;

// The clip's SampleCount() mono samples, all within -1..1; the same clip always gives the same
// samples (noise comes from each track's seed).
std::vector<float> Synthesise(const AudioClip& clip);

// The same samples made a slice at a time, for a caller with no thread to spare (the browser):
// each Advance does about `samples` samples' worth of work, so a long piece of music is spread
// over many frames instead of stalling one. The clip must outlive the synthesis.
class ClipSynthesis {
public:
    explicit ClipSynthesis(const AudioClip& clip);
    ClipSynthesis(const ClipSynthesis&) = delete;
    ClipSynthesis& operator=(const ClipSynthesis&) = delete;

    // Works on for about `samples` samples (at least one step); true once the samples are made.
    bool Advance(std::size_t samples);
    bool Done() const { return done_; }
    // The work done so far, in the samples' worth Advance counts in.
    std::size_t Work() const { return work_; }
    // The samples, once Done.
    std::vector<float> Take() { return std::move(samples_); }

private:
    // Each track's notes are rendered, then it is softened and added to the mix; once every
    // track is in, the mix's peak is found and the samples written.
    enum class Stage { Render, Filter, Peak, Write };
    // Each works on for at most `allowance` samples and returns the work it did (at least 1).
    std::size_t Render(std::size_t allowance);
    std::size_t Filter(std::size_t allowance);
    std::size_t Finish(std::size_t allowance);

    const AudioClip* clip_;
    std::size_t count_ = 0;
    double rate_ = 1.0;
    Stage stage_ = Stage::Render;
    std::size_t at_ = 0;  ///< how far the stage has got: into the note, the track or the mix
    std::vector<double> mix_;
    std::size_t track_ = 0;  ///< the track being rendered or softened
    bool trackStarted_ = false;
    std::vector<double> sound_;  ///< the track's own samples, before its low-pass
    std::uint32_t noise_ = 0;    ///< the track's noise generator, carried from note to note
    std::size_t note_ = 0;       ///< the note being rendered
    double phase_ = 0.0;
    std::array<double, 2> low_{};  ///< the low-pass's two stages, carried from slice to slice
    double peak_ = 0.0;
    std::size_t work_ = 0;
    bool done_ = false;
    std::vector<float> samples_;
};

}  // namespace trainsim
