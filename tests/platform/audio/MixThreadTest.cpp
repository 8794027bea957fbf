// The device mixes on its own thread while the game starts, stops and turns sounds up and down;
// run under the sanitizer build, this shows the two share the voices safely.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "AudioTestSupport.h"

namespace trainsim::audio_test {
namespace {

using MixThread = AudioTest;

TEST_F(MixThread, TheDeviceMixesWhileTheGameChangesSounds) {
    constexpr int kBuffers = 400;
    constexpr int kFrames = 256;
    const Ref<AudioClip> click = AddClip("Click", ToneClip(0.01, "square"));
    const Ref<AudioClip> music = AddClip("Music", ToneClip(0.5, "saw", 220.0));
    AudioSource& a = MakeSource("Click", click);
    AudioSource& b = MakeSource("Music", music, /*loop=*/true);
    AudioSource& c = MakeSource("Horn", music);
    b.Play();

    std::atomic<int> mixed{0};
    std::atomic<bool> outOfRange{false};
    std::thread device([&] {
        std::vector<float> buffer(2 * kFrames);
        for (int i = 0; i < kBuffers; ++i) {
            mixer.Mix(buffer.data(), kFrames, 48000);
            for (float s : buffer) {
                if (!(std::abs(s) <= 1.0f)) {
                    outOfRange = true;
                }
            }
            mixed.fetch_add(1, std::memory_order_release);
        }
    });

    // The game's side: a frame's worth of changes at a time, until the device has done its part.
    int frame = 0;
    while (mixed.load(std::memory_order_acquire) < kBuffers || frame < 100) {
        ++frame;
        a.Play();
        if (frame % 3 == 0) {
            c.Play();
        }
        b.SetVolume(static_cast<float>(frame % 10) / 10.0f);
        mixer.SetListenerVolume(frame % 2 == 0 ? 1.0f : 0.7f);
        if (frame % 7 == 0) {
            b.Stop();
            b.Play();
        }
        if (frame % 5 == 0) {
            c.Stop();
        }
        EXPECT_GE(a.time(), 0.0f);
        runtime.Step(1.0 / 60.0);
    }
    device.join();

    EXPECT_FALSE(outOfRange);
    EXPECT_TRUE(b.isPlaying()) << "a loop plays on through it all";
    for (AudioSource* source : {&a, &b, &c}) {
        source->Stop();
    }
    std::vector<float> after(2 * kFrames);
    mixer.Mix(after.data(), kFrames, 48000);
    EXPECT_EQ(Rms(after), 0.0);
    EXPECT_EQ(mixer.PlayingCount(), 0u);
}

}  // namespace
}  // namespace trainsim::audio_test
