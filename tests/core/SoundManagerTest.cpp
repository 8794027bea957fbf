// The sound manager: one-shot clips given at start, the music switching, the click restarting
// on a second click, and the music at the end of a level.
#include "apps/game/Autopilot.h"
#include "core/SoundManager.h"
#include "tests/gameplay/LevelTestKit.h"

namespace trainsim::game_test {
namespace {

// Drives the sound manager inside the running game and checks it from two sides: the state of its
// audio sources (clip, position, volume, playing or not) and the play and stop events in the
// trace. The fixture starts in the game scene, lets one frame pass and empties the trace, so a
// test counts the events of its own calls. The end-of-level cases launch a level instead, run it
// until it completes or fails, and compare the music and the jingle with what the row expects.
class SoundManagerTest : public GameTest {
protected:
    void SetUp() override {
        StartInGameScene();
        Frame();  // the sound manager's first frame: its one-shot sources get their clips
        ClearTrace();
    }

    SoundManager& sound() { return *SoundManager::soundManager; }

    std::vector<Json> Plays(const std::string& source) const {
        return Matching(trace, {{"type", "sound"}, {"source", source}, {"op", "play"}});
    }
};

TEST_F(SoundManagerTest, EachOneShotSourceGetsItsClipAtStart) {
    EXPECT_EQ(sound().ButtonAudioSource->clip, sound().ButtonSoundAudioClip);
    EXPECT_EQ(sound().LevelCompleteAudioSource->clip, sound().LevelCompleteClip);
    EXPECT_EQ(sound().LevelFailAudioSource->clip, sound().LevelFailClip);
    EXPECT_EQ(sound().GameMusicAudioSource->clip, sound().MenuMusicClip)
        << "the menu music the host started";
}

TEST_F(SoundManagerTest, ASecondClickRestartsTheClick) {
    sound().PlayButtonSound();
    // Two frames move the playback position off zero; without them the later check for 0.0 would
    // hold even if the second click restarted nothing.
    Frames(2);
    const double into = sound().ButtonAudioSource->time();
    EXPECT_GT(into, 0.0);
    sound().PlayButtonSound();
    EXPECT_EQ(sound().ButtonAudioSource->time(), 0.0);
    EXPECT_TRUE(sound().ButtonAudioSource->isPlaying());
    EXPECT_EQ(Plays("ButtonSound").size(), 2u);
}

// A level played to its end: completing it stops the music under the jingle; failing it plays
// the jingle over the music, which goes on.
struct LevelEnd {
    const char* name;
    bool autopilot;  ///< to the finish; otherwise flat out through the station
    const char* jingle;
    bool musicAfter;
};

void PrintTo(const LevelEnd& end, std::ostream* os) {
    *os << end.name;
}

class SoundAtTheEndOfALevel : public LevelTest, public ::testing::WithParamInterface<LevelEnd> {};

TEST_P(SoundAtTheEndOfALevel, CompletingStopsTheMusicAndFailingLeavesIt) {
    const LevelEnd& c = GetParam();
    Launch();
    PressOk();
    SoundManager& sound = *SoundManager::soundManager;
    ASSERT_TRUE(sound.GameMusicAudioSource->isPlaying());
    ASSERT_EQ(sound.GameMusicAudioSource->clip, sound.GameplayMusicClip);
    // The music is already running here, so the counts below cover just the drive and the end of
    // the level.
    ClearTrace();
    if (c.autopilot) {
        AutopilotOf(runtime()).SetEnabled(true);
    } else {
        Drive(panel().maxSpeedSlider->maxValue, 0.0f);
    }
    // Either ending stops the wait, so a drive that ends the wrong way shows up at the
    // isLevelComplete check below instead of running out the limit.
    ASSERT_TRUE(
        RunUntil([this] { return gameplay().isLevelComplete || gameplay().isLevelFailed; }, 300.0));
    Frames(3);
    EXPECT_EQ(gameplay().isLevelComplete, c.autopilot);
    EXPECT_EQ(sound.GameMusicAudioSource->isPlaying(), c.musicAfter);
    EXPECT_EQ(sound.GameMusicAudioSource->clip, sound.GameplayMusicClip);
    // isPlaying alone would miss music that was stopped and started again, so the stop events are
    // counted too: one for the completed level, none for the failed one.
    EXPECT_EQ(Matching(Traced("sound"), {{"source", "Music"}, {"op", "stop"}}).size(),
              c.musicAfter ? 0u : 1u);
    EXPECT_EQ(Matching(Traced("sound"), {{"source", c.jingle}, {"op", "play"}}).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ends, SoundAtTheEndOfALevel,
                         ::testing::Values(LevelEnd{"Completed", true, "LevelCompleteSound", false},
                                           LevelEnd{"Failed", false, "LevelFailSound", true}),
                         [](const ::testing::TestParamInfo<LevelEnd>& end) {
                             return std::string(end.param.name);
                         });

TEST_F(SoundManagerTest, TheMusicCallsSetTheClipPlayFromTheStartAndTakeTheirVolume) {
    struct Case {
        bool menu;
        float intensity;
    };
    for (const Case c : {Case{true, 1.0f}, Case{false, 0.25f}, Case{true, 0.6f}}) {
        // Silence and a few frames come first, so that neither the volume nor the position checked
        // below can be left over from the round before.
        sound().SetMusicVolume(0.0f);
        Frames(5);
        c.menu ? sound().PlayMainMenuMusic(c.intensity) : sound().PlayGameplayMusic(c.intensity);
        AudioSource& music = *sound().GameMusicAudioSource;
        EXPECT_EQ(music.clip, c.menu ? sound().MenuMusicClip : sound().GameplayMusicClip);
        EXPECT_EQ(music.time(), 0.0);
        EXPECT_TRUE(music.isPlaying());
        EXPECT_FLOAT_EQ(music.volume, c.intensity);
    }
}

TEST_F(SoundManagerTest, ASecondManagerIsNotRegistered) {
    // Held before another manager is added, so that a replacement would show up as a different
    // object.
    const Ref<SoundManager> first = SoundManager::soundManager;
    runtime().CreateObject("Another").AddComponent<SoundManager>();
    EXPECT_EQ(SoundManager::soundManager, first);
}

}  // namespace
}  // namespace trainsim::game_test
