// When a clip's samples are made: never by playing it. Without a device the game clock needs
// only the clip's length; with one the mixer's worker makes them, and a sound asked for before
// its samples are there is heard from its start once they are.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "AudioTestSupport.h"
#include "platform/audio/ClipSynth.h"

namespace trainsim::audio_test {
namespace {

using ClipPreparation = AudioTest;

// The limit given to each wait for the worker. The waits return a bool, which the tests check, so
// running out of time shows up as a failure rather than a hang.
constexpr std::chrono::seconds kPatience{30};

TEST_F(ClipPreparation, WithoutADeviceNothingIsMadeAndTheClockStillEndsTheSound) {
    struct Case {
        const char* name;
        bool loop;
        float pitch;
        // Counted at the start of each frame, before the clock moves. The one-shot is heard at 0,
        // 0.1, 0.2, 0.3 and 0.4 s, five frames. An octave up it lasts 0.25 s and is heard at 0,
        // 0.1 and 0.2, three frames. The loop is heard in all twenty.
        int framesPlaying;  // tenths of a second the half-second clip is heard for
    };
    const Case cases[] = {
        {"one-shot", false, 1.0f, 5}, {"an octave up", false, 2.0f, 3}, {"loop", true, 1.0f, 20}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument leaves the samples unmade, which the check on Cached below depends on.
        const Ref<AudioClip> clip = AddClip("Half" + std::to_string(n++), ToneClip(0.5), false);
        AudioSource& source = MakeSource("Jingle", clip, c.loop);
        source.pitch = c.pitch;
        source.Play();
        int heard = 0;
        for (int frame = 0; frame < 20; ++frame) {
            heard += source.isPlaying() ? 1 : 0;
            runtime.Step(0.1);
        }
        EXPECT_EQ(heard, c.framesPlaying);
        // Playing to the end must not have made the samples: the clip's length alone decided when
        // the sound stopped.
        EXPECT_FALSE(clip->Cached());
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds.front()["op"], "play");
        sounds.clear();
        runtime.Destroy(source.gameObject());
        // A step of no time lets the runtime deal with the destroyed object before the next case,
        // without moving the clock.
        runtime.Step(0.0);
    }
}

TEST_F(ClipPreparation, ASoundAskedForEarlyIsHeardFromItsStartOnceMade) {
    const Ref<AudioClip> clip = AddClip("Horn", ToneClip(0.2, "square"), false);
    AudioSource& horn = MakeSource("Horn", clip);
    // Mixing once before Play tells the mixer that a device is listening. Without it the sound
    // would run on the game clock, as in the test above, instead of waiting for its samples.
    MixFrames(64);  // the device is there
    horn.Play();
    ASSERT_EQ(sounds.size(), 1u) << "traced when asked for";
    // While the samples are missing the sound counts as playing but its position stays at 0, so
    // the wait costs none of it.
    for (int buffer = 0; buffer < 3; ++buffer) {
        EXPECT_EQ(Rms(MixLeft(512)), 0.0);
        EXPECT_TRUE(horn.isPlaying());
        EXPECT_EQ(horn.time(), 0.0f);
    }
    // Called here directly rather than left to the worker, so the moment the samples appear is
    // fixed and the silent buffers before it are certain.
    clip->Prepare();  // what the worker does meanwhile
    const std::vector<float> heard = MixLeft(1000);
    for (std::size_t i = 0; i < heard.size(); ++i) {
        // Exact equality from index 0 shows that the start was not skipped. Had the position moved
        // during the wait, the sound would be 3 * 512 = 1536 frames in.
        ASSERT_EQ(heard[i], clip->Samples()[i]) << i;
    }
    EXPECT_FALSE(clip->Samples().empty());
}

TEST_F(ClipPreparation, TheWorkerMakesEveryClipAsSynthesisWouldAndTheyAreKept) {
    const Json files[] = {ToneClip(0.3, "saw", 220.0), ToneClip(0.1, "noise"),
                          ToneClip(0.05, "triangle", 880.0)};
    std::vector<Ref<AudioClip>> clips;
    for (const Json& file : files) {
        clips.push_back(AddClip("Clip" + std::to_string(clips.size()), file, false));
    }
    const Ref<AudioClip> unused = AddClip("Unused", ToneClip(0.1), false);
    // Asking for samples makes them on the spot, so this clip is cached without the mixer having
    // had any part in it.
    unused->Samples();
    for (const Ref<AudioClip>& clip : clips) {
        mixer.PrepareInBackground(*clip);
    }
    ASSERT_TRUE(mixer.WaitUntilPrepared(kPatience));
    // Must come after the wait, so that the clips are finished when the release decides what to
    // keep: those made for the mixer stay, the one made on demand goes.
    ReleaseAudioCaches(assets);
    for (const Ref<AudioClip>& clip : clips) {
        SCOPED_TRACE(clip->name());
        ASSERT_TRUE(clip->Cached()) << "kept past a release";
        // Synthesises afresh from the clip's recipe, so the worker's result is compared with an
        // independent one.
        EXPECT_EQ(*clip->ReadySamples(), Synthesise(*clip->Recipe()));
    }
    EXPECT_FALSE(unused->Cached()) << "samples made for no device are let go";
}

TEST_F(ClipPreparation, PlayingWhileTheWorkerRunsIsHeardInFullAndClosingWaitsForIt) {
    const Ref<AudioClip> music = AddClip("Music", ToneClip(0.5, "saw", 110.0), false);
    const Ref<AudioClip> click = AddClip("Click", ToneClip(0.05, "square"), false);
    MixFrames(64);
    mixer.PrepareInBackground(*music);
    mixer.PrepareInBackground(*click);
    AudioSource& source = MakeSource("Click", click);
    // The click is queued behind the longer music, so it may well not be made yet when it is
    // played.
    source.Play();
    ASSERT_TRUE(mixer.WaitUntilPrepared(kPatience));
    // Nothing is mixed between Play and here, so the whole click is still to come, whenever the
    // worker finished it.
    const std::vector<float> heard = MixLeft(static_cast<int>(click->SampleCount()));
    EXPECT_EQ(heard, click->Samples());

    // Closing with clips still queued neither hangs nor leaves a sound behind.
    const Ref<AudioClip> late = AddClip("Late", ToneClip(2.0, "saw"), false);
    mixer.PrepareInBackground(*late);
    mixer.OnQuit();
    EXPECT_EQ(mixer.PlayingCount(), 0u);
    // After quitting there is nothing left to wait for, so the wait succeeds even though a clip
    // was queued just before.
    EXPECT_TRUE(mixer.WaitUntilPrepared(kPatience));
}

TEST_F(ClipPreparation, WithoutThreadsClipsAreMadeBetweenFramesTheOneAPlayerWaitsForFirst) {
    mixer.MakeClipsBetweenFrames();
    std::vector<Ref<AudioClip>> clips;
    for (const char* wave : {"saw", "square", "triangle"}) {
        clips.push_back(AddClip(std::string("Queued_") + wave, ToneClip(0.1, wave), false));
        mixer.PrepareInBackground(*clips.back());
    }
    EXPECT_FALSE(mixer.WaitUntilPrepared(kPatience)) << "nothing makes them while it waits";
    // Reports the clips in the order they were queued, so the lists below read as saw, square,
    // triangle.
    const auto cached = [&clips] {
        std::vector<bool> made;
        for (const Ref<AudioClip>& clip : clips) {
            made.push_back(clip->Cached());
        }
        return made;
    };
    EXPECT_EQ(cached(), (std::vector<bool>{false, false, false}));

    MixFrames(64);  // the device is there
    // The player takes the clip queued last, which must then be made ahead of the two before it.
    AudioSource& last = MakeSource("Last", clips[2]);
    last.Play();
    EXPECT_EQ(Rms(MixLeft(256)), 0.0) << "not made inside the call that plays it";
    // A trial synthesis run to its end in one call, only to learn how many units of work the clip
    // takes. Given exactly that budget, MakeClips can finish one clip and no more, which shows
    // which one it chose.
    ClipSynthesis measure(*clips[2]);
    measure.Advance(std::numeric_limits<std::size_t>::max());
    // True means clips are still waiting; the same call returns false further down, once none are
    // left.
    EXPECT_TRUE(mixer.MakeClips(measure.Work()));  // one clip's worth
    EXPECT_EQ(cached(), (std::vector<bool>{false, false, true}));
    const std::vector<float> heard = MixLeft(static_cast<int>(clips[2]->SampleCount()));
    EXPECT_EQ(heard, *clips[2]->ReadySamples()) << "heard from its start";

    runtime.Step(0.01);  // short clips: the rest fit in one frame
    EXPECT_EQ(cached(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(mixer.WaitUntilPrepared(kPatience));
    EXPECT_FALSE(mixer.MakeClips(AudioMixer::kClipSamplesPerFrame)) << "none left";
    for (const Ref<AudioClip>& clip : clips) {
        EXPECT_EQ(*clip->ReadySamples(), Synthesise(*clip->Recipe())) << clip->name();
    }
}

TEST_F(ClipPreparation, WithoutThreadsALongClipIsSpreadOverFrames) {
    mixer.MakeClipsBetweenFrames();
    // Two tracks, each of two and a half frames' worth of samples: rendering them, softening
    // them into the mix and writing the mix out is a few times that.
    constexpr std::size_t kBudget = AudioMixer::kClipSamplesPerFrame;
    // Gives each track about 2.5 * kBudget samples, whatever the budget is set to, so the bounds
    // below hold if the constant changes.
    const double seconds = 2.5 * static_cast<double>(kBudget) / 22050.0;
    Json json = ToneClip(seconds, "saw", 110.0);
    json["tracks"].push_back(ToneClip(seconds, "noise")["tracks"][0]);
    const Ref<AudioClip> music = AddClip("LongMusic", json, false);
    mixer.PrepareInBackground(*music);
    int frames = 0;
    // The cap ends the loop if the clip is never finished; the assertion after it then fails.
    while (!music->Cached() && frames < 100) {
        runtime.Step(0.01);
        ++frames;
    }
    // Two passes for each of two tracks and two more for the mix, six units a sample. At 2.5
    // budgets of samples that is about 15 frames of work, so the upper bound is about 18. The
    // lower bound of 3 follows from the 2.5 budgets that a single pass over one track already
    // needs.
    const std::size_t work = (2 * 2 + 2) * music->SampleCount();
    EXPECT_GE(frames, 3) << "no frame makes more than its share";
    EXPECT_LE(frames, static_cast<int>(work / kBudget) + 3) << "every frame makes its share";
    ASSERT_TRUE(music->Cached());
    EXPECT_EQ(*music->ReadySamples(), Synthesise(*music->Recipe()));
}

}  // namespace
}  // namespace trainsim::audio_test
