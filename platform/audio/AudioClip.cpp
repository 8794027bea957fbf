// A clip's length and its sample cache; the sound itself is made in ClipSynth.
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/ClipSynth.h"

namespace trainsim {

// Works out how many samples a clip has and holds them once they are made. The count comes from
// the clip's numbers alone, so a length is known without synthesis. Samples are handed out as
// shared pointers, so emptying the cache never takes them from a holder.
std::size_t AudioClip::SampleCount() const {
    const double rate = static_cast<double>(std::max(1, sampleRate));
    double seconds = length;
    // Without a given length the latest note end counts: start 0, length 0.1 and release 0.02 make
    // 0.12 s, or 2646 samples at 22050. No notes make 0.
    if (!(seconds > 0.0)) {
        seconds = 0.0;
        for (const Track& track : tracks) {
            for (const Note& note : track.notes) {
                seconds = std::max(seconds, note.start + note.length + track.envelope.release);
            }
        }
    }
    return static_cast<std::size_t>(std::llround(seconds * rate));
}

double AudioClip::Length() const {
    return static_cast<double>(SampleCount()) / static_cast<double>(std::max(1, sampleRate));
}

std::shared_ptr<const std::vector<float>> ClipSamples::Get() const {
    const std::lock_guard lock(mutex_);
    return samples_;
}

void ClipSamples::Set(std::shared_ptr<const std::vector<float>> samples) {
    const std::lock_guard lock(mutex_);
    samples_ = std::move(samples);
}

std::shared_ptr<const std::vector<float>> AudioClip::SharedSamples() const {
    std::shared_ptr<const std::vector<float>> samples = made_->Get();
    if (!samples) {
        // Made outside the lock of ClipSamples, so a thread calling Get does not wait for the
        // synthesis.
        samples = std::make_shared<const std::vector<float>>(Synthesise(*this));
        made_->Set(samples);
    }
    return samples;
}

void AudioClip::ReleaseCache() const {
    if (!kept_) {
        made_->Set(nullptr);
    }
}

void AudioClip::Prepare() const {
    Keep();
    SharedSamples();
}

std::unique_ptr<AudioClip> AudioClip::Recipe() const {
    // The copy gets its own empty ClipSamples; a new field that shapes the sound must be copied
    // here too.
    auto copy = std::make_unique<AudioClip>(name(), file());
    copy->sampleRate = sampleRate;
    copy->length = length;
    copy->wrap = wrap;
    copy->tracks = tracks;
    return copy;
}

}  // namespace trainsim
