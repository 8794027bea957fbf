// One sound the mixer is playing: its samples, how far it has got, how loud it is.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace trainsim {

class ClipSamples;

// Positions count billionths of a sample: a game frame of whole nanoseconds times the clip's
// rate then moves a voice on exactly, so a clip ends in the same frame on every run.
inline constexpr std::int64_t kSubsamples = 1'000'000'000;

struct Voice {
    std::uint64_t id = 0;          ///< the source that plays it
    std::uint64_t generation = 0;  ///< new on every Play, so a mix in flight cannot undo a restart
    // Null until the clip is made: the game clock moves the voice on by its length alone, and
    // a device waits where the voice is until the samples come.
    std::shared_ptr<const std::vector<float>> samples;
    std::shared_ptr<const ClipSamples> made;  ///< where the samples will be
    std::int64_t sampleCount = 0;             ///< the clip's length in samples, never 0
    int sampleRate = 22050;
    std::int64_t position = 0;  ///< in billionths of a sample from the clip's start
    std::int64_t clockTicks =
        0;  ///< the game time `position` stands at, while the game is the clock
    float volume = 1.0f;
    float rate = 1.0f;  ///< playback speed: 2 sounds an octave up and ends in half the time
    bool loop = false;
    bool finished = false;  ///< a one-shot voice that has played to its end

    double Seconds() const {
        return static_cast<double>(position) / static_cast<double>(kSubsamples) /
               static_cast<double>(sampleRate);
    }
};

// Rates run from two octaves down (0.25) to two up (4); anything else, NaN included, is brought
// into range (NaN to the clip as made).
inline constexpr float kSlowestRate = 0.25f;
inline constexpr float kFastestRate = 4.0f;
inline float ClampRate(float rate) {
    if (rate != rate) {
        return 1.0f;
    }
    return rate < kSlowestRate ? kSlowestRate : (rate > kFastestRate ? kFastestRate : rate);
}

// Moves the voice on by `ticks` nanoseconds of game time at its rate; a loop wraps, a one-shot
// finishes.
void AdvanceVoice(Voice& voice, std::int64_t ticks);

// Adds `frames` of the voice, resampled linearly to `deviceRate` (and its own rate) and scaled by
// `gain`, to both channels of `out`, and moves it on by what it played. A voice whose samples
// are not made yet plays nothing and stays where it is.
void RenderVoice(Voice& voice, float* out, int frames, int deviceRate, float gain);

}  // namespace trainsim
