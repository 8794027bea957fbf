// The mixer: voices handed between the main thread and the device, and the mix itself.
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Volume.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

// Keeps one entry for each sounding voice and moves it on either by the game clock or by what the
// device renders, with deviceAttached_ deciding which. Mix copies the voices under the mutex,
// renders the copy unlocked, then writes progress back under the mutex. Generations tell it
// whether a voice was restarted in between. OnTweens runs the clock side each frame, refreshes the
// held flag for the device's thread and drops finished voices.
AudioMixer::~AudioMixer() = default;

AudioMixer::AudioMixer(Runtime& runtime) : runtime_(&runtime) {
    // A handful of sounds at once: the copy the device renders from should not grow mid-game.
    voices_.reserve(32);
    // The device thread copies into this each Mix; with the room taken here, up to 32 voices need
    // no allocation there.
    mixing_.reserve(32);
}

Voice* AudioMixer::Find(VoiceId voice) {
    const auto it = std::find_if(voices_.begin(), voices_.end(),
                                 [voice](const Voice& v) { return v.id == voice; });
    return it == voices_.end() ? nullptr : &*it;
}

const Voice* AudioMixer::Find(VoiceId voice) const {
    const auto it = std::find_if(voices_.begin(), voices_.end(),
                                 [voice](const Voice& v) { return v.id == voice; });
    return it == voices_.end() ? nullptr : &*it;
}

void AudioMixer::Play(VoiceId voice, const AudioClip& clip, float volume, bool loop, float rate) {
    // Never made here: without a device the length is all the clock needs, and with one the
    // worker makes the samples (this clip first, if it is still waiting).
    const auto count = static_cast<std::int64_t>(clip.SampleCount());
    // A clip with no samples still silences what the voice was playing, as a replacement would.
    if (count == 0) {
        Stop(voice);
        return;
    }
    Voice fresh;
    fresh.id = voice;
    // May be null. The voice then carries the clip's ClipSamples as well, through which the
    // samples can be picked up once they are made.
    fresh.samples = clip.ReadySamples();
    fresh.made = clip.Made();
    fresh.sampleCount = count;
    if (!fresh.samples && worker_) {
        worker_->Hurry(*clip.Made());
    }
    fresh.sampleRate = std::max(1, clip.SampleRate());
    // Stamped even with a device attached, so the clock has a starting point whichever side moves
    // the sound.
    fresh.clockTicks = runtime_->time().ticks();
    fresh.volume = ClampVolume(volume);
    fresh.rate = ClampRate(rate);
    fresh.loop = loop;
    std::lock_guard lock(mutex_);
    // A new number for each Play lets Mix notice a restart under the same id. It is taken under
    // the lock because the counter is shared state.
    fresh.generation = nextGeneration_++;
    // Replacing in place keeps at most one entry per id, which Find relies on when it returns the
    // first match.
    if (Voice* existing = Find(voice)) {
        *existing = std::move(fresh);
    } else {
        voices_.push_back(std::move(fresh));
    }
}

void AudioMixer::Stop(VoiceId voice) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void AudioMixer::SetVolume(VoiceId voice, float volume) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(voice)) {
        v->volume = ClampVolume(volume);
    }
}

void AudioMixer::SetRate(VoiceId voice, float rate) {
    const std::int64_t now = runtime_->time().ticks();
    std::lock_guard lock(mutex_);
    // With a device attached the position already stands where the last Mix left it, so the new
    // rate simply applies from the next one. On the game clock the elapsed ticks are settled
    // first: 2 s played at rate 1 must not be counted again at rate 2.
    if (Voice* v = Find(voice)) {
        if (!deviceAttached_) {
            // The time up to now went at the old rate.
            AdvanceVoice(*v, now - v->clockTicks);
            v->clockTicks = now;
        }
        v->rate = ClampRate(rate);
    }
}

bool AudioMixer::IsPlaying(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(voice);
    // A voice can be finished and still listed, for instance when SetRate moves it past its end
    // before the next OnTweens, so being found is not enough.
    return v != nullptr && !v->finished;
}

double AudioMixer::Position(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(voice);
    return v != nullptr && !v->finished ? v->Seconds() : 0.0;
}

std::size_t AudioMixer::PlayingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.finished; }));
}

float AudioMixer::ListenerVolume() const {
    std::lock_guard lock(mutex_);
    return listener_;
}

void AudioMixer::SetListenerVolume(float volume) {
    const float clamped = ClampVolume(volume);
    {
        std::lock_guard lock(mutex_);
        // Compared after clamping, so asking for 1.5 when the volume is already 1 changes nothing
        // and leaves no trace.
        if (listener_ == clamped) {
            return;
        }
        listener_ = clamped;
    }
    // Emitted after the lock is released, so that writing the trace never holds up the device's
    // thread.
    runtime_->trace().Emit(
        "sound", {{"source", "listener"}, {"op", "volume"}, {"volume", TracedVolume(clamped)}});
}

void AudioMixer::SetDeviceAttached(bool attached) {
    const std::int64_t now = runtime_->time().ticks();
    std::lock_guard lock(mutex_);
    // Needed just on the change from attached to detached, as clockTicks is not kept up while the
    // device plays. For a sound started at 10 s with the device closing at 15 s, the next OnTweens
    // would otherwise add those 5 s a second time.
    if (deviceAttached_ && !attached) {
        // The game clock takes over from where the device left the sounds.
        for (Voice& v : voices_) {
            v.clockTicks = now;
        }
    }
    deviceAttached_ = attached;
}

bool AudioMixer::DeviceAttached() const {
    std::lock_guard lock(mutex_);
    return deviceAttached_;
}

void AudioMixer::OnTweens() {
    MakeClips(kClipSamplesPerFrame);  // only where no thread makes the clips
    const std::int64_t now = runtime_->time().ticks();
    std::lock_guard lock(mutex_);
    // Copied under the mutex so that Mix can read it there and need not ask the runtime from
    // another thread.
    held_ = runtime_->Held();
    if (!deviceAttached_) {
        for (Voice& v : voices_) {
            AdvanceVoice(v, now - v.clockTicks);
            v.clockTicks = now;
        }
    }
    // Dropped after the voices have moved, so a sound that reaches its end in this frame is gone
    // before the phase is over.
    std::erase_if(voices_, [](const Voice& v) { return v.finished; });
}

void AudioMixer::OnQuit() {
    // The worker goes before the lock is taken, so a Mix call does not wait on the mutex while it
    // is torn down.
    worker_.reset();
    std::lock_guard lock(mutex_);
    voices_.clear();
}

void AudioMixer::PrepareInBackground(const AudioClip& clip) {
    // Marked even when the samples exist already, or a later ReleaseCache would drop them.
    clip.Keep();
    if (clip.Cached()) {
        return;
    }
    if (!worker_) {
        // The threading mode is fixed here, when the worker is made.
        worker_ = std::make_unique<ClipWorker>(clipThreading_);
    }
    worker_->Add(clip);
}

bool AudioMixer::WaitUntilPrepared(std::chrono::milliseconds within) const {
    return !worker_ || worker_->WaitUntilDone(within);
}

bool AudioMixer::MakeClips(std::size_t samples) {
    return worker_ && worker_->MakeSome(samples);
}

void AudioMixer::MakeClipsBetweenFrames() {
    clipThreading_ = ClipWorker::Threading::Caller;
}

void AudioMixer::Mix(float* interleavedStereo, int frames, int deviceSampleRate) {
    if (interleavedStereo == nullptr || frames <= 0) {
        return;
    }
    float* const out = interleavedStereo;
    // Silence is written before the early returns below, so a held game or an unusable sample rate
    // still leaves a defined buffer.
    std::fill(out, out + 2 * static_cast<std::size_t>(frames), 0.0f);
    if (deviceSampleRate <= 0) {
        return;
    }
    float listener = 1.0f;
    {
        std::lock_guard lock(mutex_);
        deviceAttached_ = true;
        if (held_) {
            return;  // the game is held: silence, and every sound waits where it was
        }
        // The copies share their samples, so a Stop on the main thread cannot free what is being
        // rendered.
        mixing_.assign(voices_.begin(), voices_.end());
        listener = listener_;
    }
    for (Voice& v : mixing_) {
        RenderVoice(v, out, frames, deviceSampleRate, v.volume * listener);
    }
    {
        std::lock_guard lock(mutex_);
        for (const Voice& rendered : mixing_) {
            // A voice stopped or restarted meanwhile keeps what the main thread gave it.
            Voice* v = Find(rendered.id);
            // If voice 5 was copied with generation 7 and played again meanwhile, its entry now
            // has generation 8 and this result is dropped. Volume and rate are not written back,
            // so changes the main thread made during the render survive.
            if (v != nullptr && v->generation == rendered.generation) {
                v->samples = rendered.samples;
                v->position = rendered.position;
                v->finished = rendered.finished;
            }
        }
        std::erase_if(voices_, [](const Voice& v) { return v.finished; });
    }
    // Lets go of the samples the copies share but keeps the vector's memory for the next call.
    mixing_.clear();
    for (int i = 0; i < 2 * frames; ++i) {
        // Several loud voices can add up past full scale; a sum of 1.5 goes out as 1.
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

AudioMixer& AddAudio(Runtime& runtime) {
    if (AudioMixer* existing = runtime.FindService<AudioMixer>()) {
        return *existing;
    }
    return runtime.AddService(std::make_unique<AudioMixer>(runtime));
}

}  // namespace trainsim
