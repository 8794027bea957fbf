// Opens SDL2's audio output and hands every buffer it asks for to the game's mixer.
#include "platform/desktop/media/SdlAudioDevice.h"

#include <SDL.h>

#include "platform/audio/AudioMixer.h"

namespace trainsim::desktop {

SdlAudioDevice::Subsystem::~Subsystem() {
    if (held) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

SdlAudioDevice::Device::~Device() {
    if (id != 0) {
        SDL_CloseAudioDevice(id);
    }
}

SdlAudioDevice::SdlAudioDevice(AudioMixer& mixer) : mixer_(&mixer) {}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_.id != 0) {
        SDL_CloseAudioDevice(device_.id);
        device_.id = 0;
    }
    if (attached_) {
        mixer_->SetDeviceAttached(false);
    }
}

Result<std::unique_ptr<SdlAudioDevice>> SdlAudioDevice::Open(AudioMixer& mixer) {
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(mixer));
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return Failure{std::string("no sound: ") + SDL_GetError()};
    }
    device->subsystem_.held = true;

    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;  // about 21 ms: short enough for a horn to feel at once
    wanted.callback = &SdlAudioDevice::Fill;
    wanted.userdata = device.get();
    SDL_AudioSpec got{};
    // SDL converts to whatever the hardware takes, except the rate: the mixer resamples itself.
    const SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        return Failure{std::string("no sound device: ") + SDL_GetError()};
    }
    device->device_.id = id;
    device->sampleRate_ = got.freq;
    device->bufferFrames_ = got.samples;

    mixer.SetDeviceAttached(true);
    device->attached_ = true;
    SDL_PauseAudioDevice(id, 0);
    return device;
}

void SdlAudioDevice::Fill(void* self, std::uint8_t* stream, int bytes) {
    auto& device = *static_cast<SdlAudioDevice*>(self);
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    // SDL's buffer is allocated for float samples and suitably aligned for them.
    device.mixer_->Mix(reinterpret_cast<float*>(stream), frames, device.sampleRate_);
    {
        const std::lock_guard lock(device.mixedMutex_);
        device.buffersMixed_.fetch_add(1, std::memory_order_relaxed);
    }
    device.mixed_.notify_all();
}

bool SdlAudioDevice::WaitUntilMixed(std::uint64_t total, std::chrono::milliseconds within) const {
    std::unique_lock lock(mixedMutex_);
    return mixed_.wait_for(lock, within, [&] { return buffersMixed() >= total; });
}

}  // namespace trainsim::desktop
