// The mix the device plays, asked for directly: levels, sums, clamping, resampling and loops.
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestSupport.h"

namespace trainsim::audio_test {
namespace {

using AudioMix = AudioTest;

// Takes the place of the audio device: each test starts sources, pulls buffers out of the mixer
// with MixFrames or MixLeft, and checks the samples or the playing state. Clips from ToneClip have
// 22050 samples a second and the helpers mix at that rate by default, so one frame is one clip
// sample and 0.1 s is 2205 frames. A mix moves playing sounds forward, so tests that compare two
// mixes call Play again to line them up.
TEST_F(AudioMix, BothChannelsCarryTheClipAsMade) {
    const Ref<AudioClip> clip = AddClip("Tone", ToneClip(0.1));
    MakeSource("Tone", clip).Play();
    const std::vector<float> stereo = MixFrames(2205);
    for (std::size_t i = 0; i < 2205; ++i) {
        ASSERT_EQ(stereo[2 * i], clip->Samples()[i]) << i;
        ASSERT_EQ(stereo[2 * i + 1], clip->Samples()[i]) << i;
    }
}

TEST_F(AudioMix, TheListenerVolumeScalesEverySound) {
    AudioSource& effect = MakeSource("Click", AddClip("Click", ToneClip(0.2, "square")));
    AudioSource& music = MakeSource("Music", AddClip("Music", ToneClip(0.2, "saw", 220.0)), true);
    music.SetVolume(0.8f);
    // Play restarts a sound that is still running, so each call hears the same 2000 samples. The
    // levels, 0.5 and 0.5 * 0.8 = 0.4, add up to 0.9; a sum cut off at 1 would not scale with the
    // listener.
    const auto mixBoth = [&] {
        effect.Play();
        music.Play();
        return MixLeft(2000);
    };
    const std::vector<float> full = mixBoth();
    ASSERT_GT(Rms(full), 0.1);
    for (const float listener : {0.5f, 0.1f, 0.0f}) {
        SCOPED_TRACE(listener);
        mixer.SetListenerVolume(listener);
        const std::vector<float> scaled = mixBoth();
        for (std::size_t i = 0; i < full.size(); ++i) {
            ASSERT_NEAR(scaled[i], full[i] * listener, 1e-6f) << i;
        }
    }
    mixer.SetListenerVolume(7.0f);
    EXPECT_EQ(mixer.ListenerVolume(), 1.0f);
}

TEST_F(AudioMix, SoundsPlayingTogetherAddUp) {
    AudioSource& horn = MakeSource("Horn", AddClip("Horn", ToneClip(0.2, "triangle", 311.0, 0.3)));
    AudioSource& bell = MakeSource("Bell", AddClip("Bell", ToneClip(0.2, "sine", 880.0, 0.3)));
    bell.SetVolume(0.6f);
    horn.Play();
    const std::vector<float> hornAlone = MixLeft(1500);
    // The horn's 0.2 s are 4410 frames, so after 1500 it is still sounding and would end up in
    // bellAlone.
    horn.Stop();
    bell.Play();
    const std::vector<float> bellAlone = MixLeft(1500);
    horn.Play();
    bell.Play();
    const std::vector<float> together = MixLeft(1500);
    for (std::size_t i = 0; i < together.size(); ++i) {
        ASSERT_NEAR(together[i], hornAlone[i] + bellAlone[i], 1e-6f) << i;
    }
}

TEST_F(AudioMix, TheMixNeverLeavesMinusOneToOne) {
    const Ref<AudioClip> loud = AddClip("Loud", ToneClip(0.1, "square", 500.0, 1.0));
    for (const char* name : {"A", "B", "C"}) {
        MakeSource(name, loud).Play();
    }
    const std::vector<float> out = MixFrames(2000);
    float peak = 0.0f;
    for (float s : out) {
        peak = std::max(peak, std::abs(s));
    }
    // Three full-level squares in step would reach 3; a peak of exactly 1 shows the sum cut off
    // there, not turned down further.
    EXPECT_EQ(peak, 1.0f);
}

TEST_F(AudioMix, ResamplingKeepsLengthAndPitch) {
    // Noise: every sample heard, so the last one shows where the clip ended.
    const Ref<AudioClip> burst = AddClip("Burst", ToneClip(0.1, "noise"));
    const Ref<AudioClip> tone = AddClip("Tone", ToneClip(1.0, "sine", 441.0));
    for (const int rate : {22050, 44100, 48000, 11025, 32000}) {
        SCOPED_TRACE(rate);
        AudioSource& source = MakeSource("Burst", burst);
        source.Play();
        std::vector<float> heard;
        // Mixing alone brings the sound to its end; no game frame runs. The longest case, 48000,
        // needs 4800 frames or 75 buffers, so the cap of 100 is reached only by a sound that fails
        // to end.
        for (int buffer = 0; buffer < 100 && source.isPlaying(); ++buffer) {
            const std::vector<float> left = MixLeft(64, rate);
            heard.insert(heard.end(), left.begin(), left.end());
        }
        EXPECT_FALSE(source.isPlaying());
        std::size_t last = heard.size();
        while (last > 0 && heard[last - 1] == 0.0f) {
            --last;
        }
        EXPECT_NEAR(static_cast<double>(last), 0.1 * rate, 2.0);

        source.clip = tone;
        source.Play();
        // This many frames last one second at any rate, so a 441 Hz tone crosses zero upwards
        // about 441 times in each case.
        const std::vector<float> second = MixLeft(rate, rate);
        int crossings = 0;
        for (std::size_t i = 1; i < second.size(); ++i) {
            crossings += second[i - 1] < 0.0f && second[i] >= 0.0f ? 1 : 0;
        }
        EXPECT_NEAR(crossings, 441, 2);
        runtime.Destroy(source.gameObject());
        runtime.Step(0.0);
    }
}

TEST_F(AudioMix, ALoopComesRoundAgainSampleForSample) {
    AudioSource& loop = MakeSource("Loop", AddClip("Loop", ToneClip(0.1, "noise")), true);
    loop.Play();
    const std::vector<float> out = MixLeft(2205 * 3 + 100);
    EXPECT_TRUE(loop.isPlaying());
    for (std::size_t i = 0; i < 2205; ++i) {
        // Noise shows a seam that slips by even one sample; a 441 Hz tone repeats every 50 samples
        // and could hide a slip of 50.
        ASSERT_EQ(out[i], out[i + 2205]) << i;
        ASSERT_EQ(out[i], out[i + 2 * 2205]) << i;
    }
}

TEST_F(AudioMix, ChangesReachTheNextBuffer) {
    AudioSource& music = MakeSource("Music", AddClip("Music", ToneClip(1.0, "saw")), true);
    music.Play();
    EXPECT_GT(Rms(MixLeft(256)), 0.05);
    music.SetVolume(0.0f);
    // Exactly zero: the change holds from the buffer's first sample, with no fade. The source goes
    // on playing at volume 0, so raising the volume is enough to hear it again.
    EXPECT_EQ(Rms(MixLeft(256)), 0.0);
    music.SetVolume(1.0f);
    EXPECT_GT(Rms(MixLeft(256)), 0.05);
    music.Stop();
    EXPECT_EQ(Rms(MixLeft(256)), 0.0);
    EXPECT_EQ(mixer.PlayingCount(), 0u);
}

TEST_F(AudioMix, WithADeviceTheDeviceKeepsTime) {
    AudioSource& music = MakeSource("Music", AddClip("Music", ToneClip(1.0)), true);
    music.Play();
    MixFrames(2205);  // the device takes a tenth of a second
    // Nothing here attached a device by hand; asking for a mix did it.
    EXPECT_TRUE(mixer.DeviceAttached());
    EXPECT_NEAR(music.time(), 0.1, 1e-6);
    Steps(3, 0.1);
    EXPECT_NEAR(music.time(), 0.1, 1e-6) << "game frames do not move it while a device plays";

    mixer.SetDeviceAttached(false);
    Steps(3, 0.1);
    EXPECT_NEAR(music.time(), 0.4, 1e-6) << "the game clock takes over where the device left off";
}

TEST_F(AudioMix, OddBuffersAreLeftAlone) {
    MakeSource("Tone", AddClip("Tone", ToneClip(0.1))).Play();
    float untouched[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    mixer.Mix(untouched, 0, 44100);
    mixer.Mix(nullptr, 64, 44100);
    EXPECT_EQ(untouched[0], 0.5f);
    mixer.Mix(untouched, 2, 0);  // no rate: silence
    EXPECT_EQ(untouched[0], 0.0f);
    EXPECT_EQ(untouched[3], 0.0f);
}

}  // namespace
}  // namespace trainsim::audio_test
