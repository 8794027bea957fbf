// One sound the mixer is playing: its samples, how far it has got, how loud it is.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace trainsim {

// Positions count billionths of a sample: a game frame of whole nanoseconds times the clip's
// rate then moves a voice on exactly, so a clip ends in the same frame on every run.
inline constexpr std::int64_t kSubsamples = 1'000'000'000;

struct Voice {
    std::uint64_t id = 0;          ///< the source that plays it
    std::uint64_t generation = 0;  ///< new on every Play, so a mix in flight cannot undo a restart
    std::shared_ptr<const std::vector<float>> samples;  ///< never empty
    int sampleRate = 22050;
    std::int64_t position = 0;  ///< in billionths of a sample from the clip's start
    std::int64_t clockTicks =
        0;  ///< the game time `position` stands at, while the game is the clock
    float volume = 1.0f;
    bool loop = false;
    bool finished = false;  ///< a one-shot voice that has played to its end

    double Seconds() const {
        return static_cast<double>(position) / static_cast<double>(kSubsamples) /
               static_cast<double>(sampleRate);
    }
};

// Moves the voice on by `ticks` nanoseconds of game time; a loop wraps, a one-shot finishes.
void AdvanceVoice(Voice& voice, std::int64_t ticks);

// Adds `frames` of the voice, resampled linearly to `deviceRate` and scaled by `gain`, to both
// channels of `out`, and moves it on by what it played.
void RenderVoice(Voice& voice, float* out, int frames, int deviceRate, float gain);

}  // namespace trainsim
