// The mixer on a real SDL audio thread (SDL's dummy driver, no sound card needed): the device
// asks for sound, holds the mixer attached while open, and a machine without sound runs silent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <SDL.h>

#include "platform/audio/AudioMixer.h"
#include "platform/desktop/media/SdlAudioDevice.h"
#include "platform/runtime/Runtime.h"

namespace trainsim::desktop {
namespace {

class SdlAudioDeviceTest : public ::testing::Test {
protected:
    // SDL reads the driver when its audio starts; each test runs in a process of its own.
    static void UseDriver(const char* driver) { ::setenv("SDL_AUDIODRIVER", driver, 1); }

    // Waits for the device's thread to mix `buffers` more, woken by the device itself; the
    // bound only keeps a broken device from hanging the run.
    static bool WaitForBuffers(const SdlAudioDevice& device, std::uint64_t buffers) {
        return device.WaitUntilMixed(device.buffersMixed() + buffers, std::chrono::seconds(30));
    }

    Runtime runtime;
    AudioMixer& mixer = AddAudio(runtime);
};

TEST_F(SdlAudioDeviceTest, TheDeviceAsksTheMixerForSoundWhileOpen) {
    UseDriver("dummy");
    Result<std::unique_ptr<SdlAudioDevice>> opened = SdlAudioDevice::Open(mixer);
    ASSERT_TRUE(opened) << opened.error();
    std::unique_ptr<SdlAudioDevice> device = std::move(opened).value();
    ASSERT_NE(device, nullptr);
    EXPECT_GT(device->sampleRate(), 0);
    EXPECT_GT(device->bufferFrames(), 0);
    EXPECT_TRUE(mixer.DeviceAttached());

    EXPECT_TRUE(WaitForBuffers(*device, 3));

    device.reset();
    EXPECT_FALSE(mixer.DeviceAttached());
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
}

TEST_F(SdlAudioDeviceTest, ReopensAfterClosing) {
    UseDriver("dummy");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Result<std::unique_ptr<SdlAudioDevice>> opened = SdlAudioDevice::Open(mixer);
        ASSERT_TRUE(opened) << opened.error();
        std::unique_ptr<SdlAudioDevice> device = std::move(opened).value();
        EXPECT_TRUE(WaitForBuffers(*device, 1));
        device.reset();
        EXPECT_FALSE(mixer.DeviceAttached());
    }
}

TEST_F(SdlAudioDeviceTest, WithoutASoundDriverTheGameRunsSilent) {
    UseDriver("nonexistent");
    const Result<std::unique_ptr<SdlAudioDevice>> opened = SdlAudioDevice::Open(mixer);
    ASSERT_FALSE(opened);
    EXPECT_FALSE(opened.error().empty());
    EXPECT_FALSE(mixer.DeviceAttached());
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
}

}  // namespace
}  // namespace trainsim::desktop
