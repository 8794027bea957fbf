// The game's sound on the desktop: an SDL2 audio device whose thread asks the mixer for samples.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/runtime/Result.h"

namespace trainsim {
class AudioMixer;
}

namespace trainsim::desktop {

// While open, the mixer is marked attached, so the device (not the game clock) moves sounds on.
class SdlAudioDevice {
public:
    // Opens the default output as float stereo (48000 Hz unless the device insists on another
    // rate) and starts it playing. Fails with SDL's reason when there is no device: the game
    // then runs silent on the game clock.
    static Result<std::unique_ptr<SdlAudioDevice>> Open(AudioMixer& mixer);

    // Stops the device's thread before giving the clock back to the game.
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    int sampleRate() const { return sampleRate_; }
    int bufferFrames() const { return bufferFrames_; }
    // How many buffers the device has asked the mixer for so far.
    std::uint64_t buffersMixed() const { return buffersMixed_.load(std::memory_order_relaxed); }
    // Blocks until the device has asked for `total` buffers in all, woken by each one it
    // mixes; false when `within` passes first.
    bool WaitUntilMixed(std::uint64_t total, std::chrono::milliseconds within) const;

private:
    explicit SdlAudioDevice(AudioMixer& mixer);
    static void Fill(void* self, std::uint8_t* stream, int bytes);

    // SDL's audio subsystem, counted by SDL, held for as long as this device is.
    struct Subsystem {
        Subsystem() = default;
        Subsystem(const Subsystem&) = delete;
        Subsystem& operator=(const Subsystem&) = delete;
        ~Subsystem();
        bool held = false;
    };
    // The open device, closed (its thread joined) when this goes.
    struct Device {
        Device() = default;
        Device(const Device&) = delete;
        Device& operator=(const Device&) = delete;
        ~Device();
        std::uint32_t id = 0;
    };

    AudioMixer* mixer_;  ///< the game's, outlives this device
    int sampleRate_ = 0;
    int bufferFrames_ = 0;
    std::atomic<std::uint64_t> buffersMixed_{0};
    mutable std::mutex mixedMutex_;  ///< with mixed_, for a waiter on buffersMixed_
    mutable std::condition_variable mixed_;
    bool attached_ = false;
    // Declared last so they go first: the device is closed before anything it reads goes.
    Subsystem subsystem_;
    Device device_;
};

}  // namespace trainsim::desktop
