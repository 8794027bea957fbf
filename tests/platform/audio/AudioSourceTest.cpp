// Sources through the runtime's frames: how long a sound plays, restarts, loops, what switches
// it off, its volume, and the trace lines automation reads.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "AudioTestSupport.h"
#include "platform/audio/Volume.h"
#include "platform/runtime/Routine.h"

namespace trainsim::audio_test {
namespace {

// Runs audio sources through runtime.Step with no mixing, so game time moves each sound along, at
// a pace set by dt and the time scale. The tests drive a source with Play, Stop, SetVolume or by
// switching it off, then check isPlaying, time, the mixer's count, and the trace lines and
// warnings the base fixture collects. A shared half-second clip keeps the expected frame counts
// simple sums. The last test leaves the fixture aside and uses a runtime that has no mixer.
class AudioSourceTest : public AudioTest {
protected:
    Ref<AudioClip> half = AddClip("Half", ToneClip(0.5));  // half a second
};

TEST_F(AudioSourceTest, AOneShotPlaysForItsLengthInGameTime) {
    struct Case {
        double dt;
        float timeScale;
        int frames;  // after which the half-second clip is over
    };
    // Frames times dt times scale gives the clip's 0.5 s: the last case moves 0.1 * 0.5 = 0.05 s a
    // frame and needs 10. Thirty steps of 1/60 may add up to a hair under 0.5, yet the sound has
    // to be over on that frame.
    const Case cases[] = {{0.1, 1.0f, 5}, {1.0 / 60.0, 1.0f, 30}, {0.25, 1.0f, 2}, {0.1, 0.5f, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " scale " << c.timeScale);
        // The cases share one runtime, so the scale of one would carry over to the next if it were
        // not set each time.
        runtime.time().SetTimeScale(c.timeScale);
        AudioSource& source = MakeSource("Jingle", half);
        source.Play();
        EXPECT_TRUE(source.isPlaying());
        EXPECT_EQ(source.time(), 0.0f);
        for (int frame = 1; frame < c.frames; ++frame) {
            runtime.Step(c.dt);
            ASSERT_TRUE(source.isPlaying()) << "frame " << frame;
            EXPECT_NEAR(source.time(), frame * c.dt * c.timeScale, 1e-4);
        }
        runtime.Step(c.dt);
        EXPECT_FALSE(source.isPlaying());
        EXPECT_EQ(source.time(), 0.0f);
        EXPECT_EQ(mixer.PlayingCount(), 0u);
        runtime.Destroy(source.gameObject());
        runtime.Step(0.0);
    }
}

// Plays in Update of frame 2 and waits the clip's length, as the level-end screen does before
// it moves on; notes what it hears each frame.
class Jingle : public Behaviour {
public:
    Ref<AudioSource> source;
    // One entry per frame, taken before that frame's Play; entry 0 is frame 1.
    std::vector<bool> playingInUpdate;
    int resumedIn = -1;
    // Starts as true so that the check for false cannot pass unless the routine got past its wait.
    bool playingWhenResumed = true;

    void Update() override {
        playingInUpdate.push_back(source->isPlaying());
        if (runtime().time().frameCount() == 2) {
            source->Play();
            StartRoutine(WaitForIt());
        }
    }
    Routine WaitForIt() {
        co_await WaitForSeconds(source->clip->Length());
        resumedIn = static_cast<int>(runtime().time().frameCount());
        playingWhenResumed = source->isPlaying();
    }
};

TEST_F(AudioSourceTest, AWaitOfTheClipsLengthFindsItOver) {
    AudioSource& source = MakeSource("Fanfare", half);
    Jingle& jingle = source.gameObject().AddComponent<Jingle>();
    jingle.source = source;
    Steps(10, 0.1);
    // Started in frame 2, the 0.5 s wait takes five frames of 0.1 s and ends in frame 7.
    ASSERT_EQ(jingle.resumedIn, 7);
    EXPECT_FALSE(jingle.playingWhenResumed);
    // Update of that frame still heard it: the sound ends between Update and the routines.
    EXPECT_TRUE(jingle.playingInUpdate[6]);
    EXPECT_FALSE(jingle.playingInUpdate[7]);
}

TEST_F(AudioSourceTest, ALoopPlaysOnAndWraps) {
    AudioSource& music = MakeSource("Music", half, /*loop=*/true);
    music.Play();
    Steps(12, 0.1);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_NEAR(music.time(), 0.2, 1e-4);  // 1.2 s into a half-second loop
}

TEST_F(AudioSourceTest, PlayingAgainStartsOverFromTheStart) {
    AudioSource& horn = MakeSource("Horn", half);
    horn.Play();
    Steps(3, 0.1);
    horn.Play();
    EXPECT_EQ(horn.time(), 0.0f);
    Steps(4, 0.1);
    EXPECT_TRUE(horn.isPlaying()) << "0.7 s after the first play, 0.4 s after the second";
    runtime.Step(0.1);
    EXPECT_FALSE(horn.isPlaying());
    // Nothing is left over from the first Play: a restart does not add a second sound.
    EXPECT_EQ(mixer.PlayingCount(), 0u);
}

TEST_F(AudioSourceTest, StopEndsTheSoundAtOnce) {
    // A loop does not end by itself, so the silence below can come from Stop alone.
    AudioSource& horn = MakeSource("Horn", half, /*loop=*/true);
    horn.Play();
    runtime.Step(0.1);
    horn.Stop();
    EXPECT_FALSE(horn.isPlaying());
    EXPECT_EQ(horn.time(), 0.0f);
    EXPECT_EQ(mixer.PlayingCount(), 0u);
    horn.Stop();  // nothing left to stop
    Steps(3, 0.1);
    EXPECT_FALSE(horn.isPlaying());
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[1]["op"], "stop");
}

TEST_F(AudioSourceTest, SwitchingOffStopsTheSoundForGood) {
    struct Case {
        const char* name;
        std::function<void(AudioSource&, bool on)> set;
    };
    const Case cases[] = {
        {"object", [](AudioSource& s, bool on) { s.gameObject().SetActive(on); }},
        {"parent", [](AudioSource& s, bool on) { s.gameObject().Parent()->SetActive(on); }},
        {"component", [](AudioSource& s, bool on) { s.SetEnabled(on); }},
    };
    GameObject& menu = runtime.CreateObject("Menu");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource& music = MakeSource("Music", half, /*loop=*/true, &menu);
        music.Play();
        runtime.Step(0.1);
        // Drops the play line, so the one line left must come from switching off.
        sounds.clear();
        c.set(music, false);
        EXPECT_FALSE(music.isPlaying());
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0]["op"], "stop");
        // Undoes the switch, which the next case relies on, since Menu is the parent in each
        // round. The source was not set to playOnAwake, so being switched on does not start it.
        c.set(music, true);
        Steps(2, 0.1);
        EXPECT_FALSE(music.isPlaying()) << "does not come back on its own";
        runtime.Destroy(music.gameObject());
        runtime.Step(0.1);
    }
}

TEST_F(AudioSourceTest, DestroyingTheObjectStopsTheSound) {
    GameObject& train = runtime.CreateObject("Train");
    AudioSource& horn = MakeSource("Horn", half, /*loop=*/true, &train);
    horn.Play();
    // The source sits on a child of the destroyed object, so the destroy has to reach down the
    // hierarchy, and the stop is still traced with the source and clip names.
    runtime.Destroy(train);
    runtime.Step(0.1);
    EXPECT_EQ(mixer.PlayingCount(), 0u);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back(),
              (Json{{"source", "Horn"}, {"clip", "Half"}, {"op", "stop"}, {"volume", 1.0}}));
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsEachTimeTheSourceIsSwitchedOn) {
    const auto makeTemplate = [this](const char* name, bool playOnAwake) {
        assets.AddFromJson(std::string("templates/") + name, {{"name", name},
                                                              {"components",
                                                               {{{"type", "AudioSource"},
                                                                 {"clip", "$audio/Half"},
                                                                 {"loop", true},
                                                                 {"playOnAwake", playOnAwake}}}}});
    };
    makeTemplate("Music", true);
    makeTemplate("Quiet", false);
    ASSERT_TRUE(assets.Check().empty());

    const Ref<GameObject> music = assets.Instantiate(*assets.Find<Template>("templates/Music"));
    const Ref<GameObject> quiet = assets.Instantiate(*assets.Find<Template>("templates/Quiet"));
    const Ref<AudioSource> source = music->GetComponent<AudioSource>();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(quiet->GetComponent<AudioSource>()->isPlaying());

    Steps(3, 0.1);
    music->SetActive(false);
    music->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    // Zero, not 0.3: switching on again starts the clip afresh and does not resume it.
    EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, VolumeStaysWithinZeroToOne) {
    struct Case {
        float set;
        float kept;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Infinities go to the nearer end of the range; a NaN, which has no nearer end, becomes
    // silence.
    const Case cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {2.0f, 1.0f},
                          {inf, 1.0f},    {-inf, 0.0f},  {std::nanf(""), 0.0f}};
    AudioSource& source = MakeSource("Click", half);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // No case expects 0.5, so a SetVolume that did nothing would show. Without this reset, inf
        // after 2.0 would find 1.0 already there.
        source.SetVolume(0.5f);
        source.SetVolume(c.set);
        EXPECT_EQ(source.volume, c.kept);
    }

    // What a data file sets is held to the same range once the source wakes.
    for (const float fromData : {1.5f, -3.0f}) {
        SCOPED_TRACE(fromData);
        // The assets outlive the round, so each value gets a name of its own.
        const std::string name = "templates/Loud" + std::to_string(fromData);
        assets.AddFromJson(
            name,
            {{"name", "Loud"}, {"components", {{{"type", "AudioSource"}, {"volume", fromData}}}}});
        ASSERT_TRUE(assets.Check().empty());
        const Ref<GameObject> loud = assets.Instantiate(*assets.Find<Template>(name));
        EXPECT_EQ(loud->GetComponent<AudioSource>()->volume, ClampVolume(fromData));
    }
}

TEST_F(AudioSourceTest, EveryPlayStopAndVolumeChangeIsTraced) {
    AudioSource& click = MakeSource("PlayButton", half);
    AudioSource& silent = MakeSource("Silent", nullptr);
    click.Play();
    click.SetVolume(0.5f);
    click.SetVolume(0.5f);  // no change
    click.SetVolume(3.0f);
    click.Stop();
    click.Stop();  // nothing was playing
    mixer.SetListenerVolume(0.3f);
    mixer.SetListenerVolume(0.3f);  // no change
    mixer.SetListenerVolume(-2.0f);
    silent.Play();

    // In call order. Volumes are traced as kept, not as asked: 3.0 gives 1.0 and -2.0 gives 0.0. A
    // play without a clip is still traced, with a null clip, though it starts no sound and logs a
    // warning. Listener lines have no clip key.
    const std::vector<Json> expected = {
        {{"source", "PlayButton"}, {"clip", "Half"}, {"op", "play"}, {"volume", 1.0}},
        {{"source", "PlayButton"}, {"clip", "Half"}, {"op", "volume"}, {"volume", 0.5}},
        {{"source", "PlayButton"}, {"clip", "Half"}, {"op", "volume"}, {"volume", 1.0}},
        {{"source", "PlayButton"}, {"clip", "Half"}, {"op", "stop"}, {"volume", 1.0}},
        {{"source", "listener"}, {"op", "volume"}, {"volume", 0.3}},
        {{"source", "listener"}, {"op", "volume"}, {"volume", 0.0}},
        {{"source", "Silent"}, {"clip", nullptr}, {"op", "play"}, {"volume", 1.0}},
    };
    // Numbers compare exactly here, and 0.3f widened to double is not 0.3, so the listener's line
    // matches only if the trace rounds the value it writes.
    EXPECT_EQ(sounds, expected);
    EXPECT_FALSE(silent.isPlaying());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Silent: an audio source without a clip"), std::string::npos);
}

TEST_F(AudioSourceTest, ASourceThatIsSwitchedOffDoesNotPlay) {
    AudioSource& source = MakeSource("Hidden", half);
    source.gameObject().SetActive(false);
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    // Unlike a play without a clip, this one is refused without a trace line; the warning is its
    // one sign.
    EXPECT_TRUE(sounds.empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Hidden: an audio source that is switched off"), std::string::npos);
}

TEST(AudioSourceWithoutMixer, PlayIsAnErrorAndTheRestIsQuiet) {
    Runtime runtime;
    // AddAudio was not called on this runtime, so the source has no mixer to reach.
    AudioSource& source = runtime.CreateObject("Orphan").AddComponent<AudioSource>();
    EXPECT_THROW(source.Play(), MissingObjectError);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);
    source.Stop();
    source.SetVolume(0.5f);
    EXPECT_EQ(source.volume, 0.5f);
    runtime.Destroy(source.gameObject());
    runtime.Step(0.1);
    // The source's teardown runs without a mixer as well and must not log an error.
    EXPECT_EQ(runtime.log().ErrorCount(), 0u);
}

}  // namespace
}  // namespace trainsim::audio_test
