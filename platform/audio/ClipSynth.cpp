// The clip synthesiser: each note an oscillator shaped by its track's envelope, each track
// softened and scaled, the tracks summed and kept within -1..1.
#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/audio/AudioClip.h"

namespace trainsim {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Rounds off the corner where a wave jumps (poly-BLEP), so high square and saw notes do not
// whistle with aliases at the clips' low sample rate.
double Blep(double phase, double step) {
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A small, fast generator; the same seed gives the same hiss on every machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed) {
        // Spread nearby seeds apart; xorshift needs a state other than zero.
        std::uint32_t h = (seed + 0x9e3779b9u) * 0x85ebca6bu;
        h ^= h >> 13;
        state_ = h == 0 ? 0x6d2b79f5u : h;
    }
    // Picks up a generator where State left it.
    static Noise Resumed(std::uint32_t state) {
        Noise noise(0);
        noise.state_ = state;
        return noise;
    }
    std::uint32_t State() const { return state_; }
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

double WaveAt(AudioClip::Wave wave, double phase, double step, Noise& noise) {
    switch (wave) {
        case AudioClip::Wave::Sine:
            return std::sin(kTwoPi * phase);
        case AudioClip::Wave::Square: {
            const double half = std::fmod(phase + 0.5, 1.0);
            return (phase < 0.5 ? 1.0 : -1.0) + Blep(phase, step) - Blep(half, step);
        }
        case AudioClip::Wave::Triangle: {
            // Starts at zero and rises, like the sine, so a note begins without a step.
            const double shifted = std::fmod(phase + 0.25, 1.0);
            return 1.0 - 4.0 * std::abs(shifted - 0.5);
        }
        case AudioClip::Wave::Saw:
            return 2.0 * phase - 1.0 - Blep(phase, step);
        case AudioClip::Wave::Noise:
            return noise.Next();
    }
    return 0.0;
}

// The envelope's level `t` seconds into a note that is still held.
double HeldLevel(const AudioClip::Envelope& envelope, double t) {
    if (t < envelope.attack) {
        return t / envelope.attack;
    }
    t -= envelope.attack;
    if (t < envelope.decay) {
        return 1.0 - (1.0 - envelope.sustain) * (t / envelope.decay);
    }
    return envelope.sustain;
}

std::int64_t ToSamples(double seconds, double rate) {
    return std::llround(std::max(0.0, seconds) * rate);
}

// Adds samples [from, to) of one note into `out` (cut where `out` ends), its oscillator at
// `phase`; returns where the note ends in `out`, and leaves `phase` where the slice ended.
std::int64_t RenderNote(const AudioClip::Track& track, const AudioClip::Note& note, double rate,
                        Noise& noise, std::vector<double>& out, std::int64_t from, std::int64_t to,
                        double& phase) {
    const std::int64_t first = ToSamples(note.start, rate);
    const std::int64_t held = ToSamples(note.length, rate);
    const std::int64_t released = ToSamples(track.envelope.release, rate);
    const double offLevel = HeldLevel(track.envelope, static_cast<double>(held) / rate);
    const double step = note.frequency / rate;
    const auto size = static_cast<std::int64_t>(out.size());
    const std::int64_t end = std::max<std::int64_t>(0, std::min(held + released, size - first));
    for (std::int64_t k = from; k < std::min(to, end); ++k) {
        double level = 0.0;
        if (k < held) {
            level = HeldLevel(track.envelope, static_cast<double>(k) / rate);
        } else {
            level =
                offLevel * (1.0 - static_cast<double>(k - held) / static_cast<double>(released));
        }
        out[static_cast<std::size_t>(first + k)] +=
            WaveAt(track.wave, phase, step, noise) * level * note.volume;
        phase += step;
        phase -= std::floor(phase);
    }
    return end;
}

// A track's low-pass is two gentle one-pole stages: they take the buzz off squares and saws
// without a ringing edge. Each stage moves this share of the way to its input every sample.
double LowPassShare(double cutoff, double rate) {
    return cutoff > 0.0 ? 1.0 - std::exp(-kTwoPi * cutoff / rate) : 0.0;
}

// Where the track's last sound ends, in samples.
std::size_t TrackEnd(const AudioClip::Track& track, double rate) {
    std::int64_t end = 0;
    for (const AudioClip::Note& note : track.notes) {
        end = std::max(end, ToSamples(note.start, rate) + ToSamples(note.length, rate) +
                                ToSamples(track.envelope.release, rate));
    }
    return static_cast<std::size_t>(end);
}

}  // namespace

std::vector<float> Synthesise(const AudioClip& clip) {
    ClipSynthesis synthesis(clip);
    while (!synthesis.Advance(std::numeric_limits<std::size_t>::max())) {
    }
    return synthesis.Take();
}

ClipSynthesis::ClipSynthesis(const AudioClip& clip)
    : clip_(&clip),
      count_(clip.SampleCount()),
      rate_(static_cast<double>(std::max(1, clip.sampleRate))) {
    done_ = count_ == 0;
}

bool ClipSynthesis::Advance(std::size_t samples) {
    // Far more than any clip's samples, and far from overflowing a sample index.
    constexpr std::size_t kLongest = std::size_t{1} << 30;
    std::size_t spent = 0;
    while (!done_ && (spent == 0 || spent < samples)) {
        const std::size_t allowance = std::clamp<std::size_t>(samples - spent, 1, kLongest);
        switch (stage_) {
            case Stage::Render:
                spent += Render(allowance);
                break;
            case Stage::Filter:
                spent += Filter(allowance);
                break;
            case Stage::Peak:
            case Stage::Write:
                spent += Finish(allowance);
                break;
        }
    }
    work_ += spent;
    return done_;
}

std::size_t ClipSynthesis::Render(std::size_t allowance) {
    if (track_ == clip_->tracks.size()) {
        mix_.resize(count_, 0.0);  // a clip without tracks is silence
        stage_ = Stage::Peak;
        at_ = 0;
        return 1;
    }
    const AudioClip::Track& track = clip_->tracks[track_];
    if (!trackStarted_) {
        if (mix_.empty()) {
            mix_.assign(count_, 0.0);
        }
        // A wrapping clip renders its tails in full and folds them onto its start.
        sound_.assign(clip_->wrap ? std::max(count_, TrackEnd(track, rate_)) : count_, 0.0);
        noise_ = Noise(track.seed).State();
        note_ = 0;
        at_ = 0;
        phase_ = 0.0;
        trackStarted_ = true;
    }
    if (note_ == track.notes.size()) {
        stage_ = Stage::Filter;
        at_ = 0;
        low_ = {0.0, 0.0};
        return 1;
    }
    const auto most = static_cast<std::int64_t>(allowance);
    const auto from = static_cast<std::int64_t>(at_);
    Noise noise = Noise::Resumed(noise_);
    const std::int64_t end =
        RenderNote(track, track.notes[note_], rate_, noise, sound_, from, from + most, phase_);
    noise_ = noise.State();
    const std::int64_t reached = std::max(from, std::min(end, from + most));
    at_ = static_cast<std::size_t>(reached);
    if (reached >= end) {
        ++note_;
        at_ = 0;
        phase_ = 0.0;
    }
    return static_cast<std::size_t>(reached - from) + 1;
}

std::size_t ClipSynthesis::Filter(std::size_t allowance) {
    const AudioClip::Track& track = clip_->tracks[track_];
    const double share = LowPassShare(track.lowpass, rate_);
    const std::size_t from = at_;
    const std::size_t to = std::min(sound_.size(), from + allowance);
    for (std::size_t i = from; i < to; ++i) {
        double s = sound_[i];
        if (share > 0.0) {
            low_[0] += share * (s - low_[0]);
            low_[1] += share * (low_[0] - low_[1]);
            s = low_[1];
        }
        mix_[i % count_] += s * track.volume;
    }
    at_ = to;
    if (at_ == sound_.size()) {
        sound_ = {};
        trackStarted_ = false;
        ++track_;
        stage_ = Stage::Render;
    }
    return to - from + 1;
}

std::size_t ClipSynthesis::Finish(std::size_t allowance) {
    const std::size_t from = at_;
    const std::size_t to = std::min(count_, from + allowance);
    if (stage_ == Stage::Peak) {
        // Loud chords are turned down as a whole rather than clipped.
        for (std::size_t i = from; i < to; ++i) {
            peak_ = std::max(peak_, std::abs(mix_[i]));
        }
        at_ = to;
        if (at_ == count_) {
            stage_ = Stage::Write;
            at_ = 0;
            samples_.resize(count_);
        }
        return to - from + 1;
    }
    const double gain = peak_ > 1.0 ? 1.0 / peak_ : 1.0;
    for (std::size_t i = from; i < to; ++i) {
        samples_[i] = static_cast<float>(std::clamp(mix_[i] * gain, -1.0, 1.0));
    }
    at_ = to;
    if (at_ == count_) {
        mix_ = {};
        done_ = true;
    }
    return to - from + 1;
}

}  // namespace trainsim
