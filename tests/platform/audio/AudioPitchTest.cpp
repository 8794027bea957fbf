// A source's pitch: the clip played faster or slower, in game time and in the mix, changed while
// it plays, kept in range; and the app closing silences everything.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "AudioTestSupport.h"

namespace trainsim::audio_test {
namespace {

class AudioPitch : public AudioTest {
protected:
    Ref<AudioClip> half = AddClip("Half", ToneClip(0.5));  // half a second
};

TEST_F(AudioPitch, APitchedOneShotEndsSoonerOrLaterInGameTime) {
    struct Case {
        float pitch;
        int frames;  // of 0.05 s, after which the half-second clip is over
    };
    const Case cases[] = {{1.0f, 10}, {2.0f, 5}, {0.5f, 20}, {1.25f, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        AudioSource& source = MakeSource("Hum", half);
        source.pitch = c.pitch;
        source.Play();
        for (int frame = 1; frame < c.frames; ++frame) {
            runtime.Step(0.05);
            ASSERT_TRUE(source.isPlaying()) << "frame " << frame;
            EXPECT_NEAR(source.time(), frame * 0.05 * c.pitch, 1e-4);
        }
        runtime.Step(0.05);
        EXPECT_FALSE(source.isPlaying());
        runtime.Destroy(source.gameObject());
        runtime.Step(0.0);
    }
}

TEST_F(AudioPitch, ChangingThePitchWhilePlayingGoesOnFromWhereTheSoundIs) {
    AudioSource& source = MakeSource("Hum", half);
    source.Play();
    Steps(2, 0.05);  // 0.1 s in
    source.SetPitch(2.0f);
    Steps(2, 0.05);
    EXPECT_NEAR(source.time(), 0.3, 1e-4);
    runtime.Step(0.05);
    EXPECT_NEAR(source.time(), 0.4, 1e-4);
    runtime.Step(0.05);
    EXPECT_FALSE(source.isPlaying());
    for (const Json& line : sounds) {
        EXPECT_NE(line.at("op"), "pitch") << "a pitch change is no trace line";
    }
    EXPECT_EQ(sounds.size(), 1u) << "the play alone";
}

TEST_F(AudioPitch, TheMixReadsThroughTheClipAtThePitch) {
    const Ref<AudioClip> clip = AddClip("Tone", ToneClip(0.2));
    AudioSource& source = MakeSource("Tone", clip);
    source.pitch = 2.0f;
    source.Play();
    const std::vector<float> left = MixLeft(1000);
    for (std::size_t i = 0; i < left.size(); ++i) {
        ASSERT_EQ(left[i], clip->Samples()[2 * i]) << i;
    }
    // Half speed: every other sample of the mix falls halfway between two of the clip's.
    source.SetPitch(0.5f);
    const std::size_t from = 2000;  // where the first mix left the clip
    const std::vector<float> slow = MixLeft(100);
    for (std::size_t i = 0; i < slow.size(); i += 2) {
        ASSERT_NEAR(slow[i], clip->Samples()[from + i / 2], 1e-6f) << i;
        ASSERT_NEAR(slow[i + 1],
                    0.5f * (clip->Samples()[from + i / 2] + clip->Samples()[from + i / 2 + 1]),
                    1e-6f)
            << i + 1;
    }
}

TEST_F(AudioPitch, APitchOutOfRangeIsBroughtIntoIt) {
    struct Case {
        float given, kept;
    };
    const Case cases[] = {{10.0f, 4.0f},
                          {0.0f, 0.25f},
                          {-1.0f, 0.25f},
                          {std::numeric_limits<float>::quiet_NaN(), 1.0f},
                          {std::numeric_limits<float>::infinity(), 4.0f},
                          {3.0f, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        AudioSource& played = MakeSource("Played", half);
        played.SetPitch(c.given);
        EXPECT_EQ(played.pitch, c.kept);
        // A pitch from data is kept in range as the source wakes.
        std::unique_ptr<GameObject> detached = runtime.NewDetachedObject("FromData");
        AudioSource& fromData = detached->AddComponent<AudioSource>();
        fromData.pitch = c.given;
        GameObject& object = runtime.Adopt(std::move(detached));
        EXPECT_EQ(fromData.pitch, c.kept);
        runtime.Destroy(played.gameObject());
        runtime.Destroy(object);
        runtime.Step(0.0);
    }
}

TEST_F(AudioPitch, ClosingTheAppSilencesEverySound) {
    MakeSource("Music", half, true).Play();
    MakeSource("Click", half).Play();
    ASSERT_EQ(mixer.PlayingCount(), 2u);
    runtime.Quit();
    EXPECT_EQ(mixer.PlayingCount(), 0u);
    const std::vector<float> left = MixLeft(500);
    EXPECT_EQ(Peak(left, 0, left.size()), 0.0f);
}

}  // namespace
}  // namespace trainsim::audio_test
