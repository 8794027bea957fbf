// Turns a clip's notes into samples: oscillators, envelopes, a soft low-pass, the mix of tracks.
#pragma once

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
    // The samples, once Done.
    std::vector<float> Take() { return std::move(samples_); }

private:
    std::size_t RenderSlice(std::size_t allowance);
    std::size_t FinishTrack();
    void Finish();

    const AudioClip* clip_;
    std::size_t count_ = 0;
    double rate_ = 1.0;
    std::vector<double> mix_;
    std::size_t track_ = 0;  ///< the track being rendered
    bool trackStarted_ = false;
    std::vector<double> sound_;  ///< the track's own samples, before its low-pass
    std::uint32_t noise_ = 0;    ///< the track's noise generator, carried from note to note
    std::size_t note_ = 0;       ///< the note being rendered, and how far into it
    std::int64_t noteSample_ = 0;
    double phase_ = 0.0;
    bool done_ = false;
    std::vector<float> samples_;
};

}  // namespace trainsim
