// The sound manager: one-shot clips given at start, the music switching, and the click
// restarting on a second click.
#include "core/SoundManager.h"
#include "tests/core/GameTestKit.h"

namespace trainsim::game_test {
namespace {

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
    Frames(2);
    const double into = sound().ButtonAudioSource->time();
    EXPECT_GT(into, 0.0);
    sound().PlayButtonSound();
    EXPECT_EQ(sound().ButtonAudioSource->time(), 0.0);
    EXPECT_TRUE(sound().ButtonAudioSource->isPlaying());
    EXPECT_EQ(Plays("ButtonSound").size(), 2u);
}

TEST_F(SoundManagerTest, CompletingStopsTheMusicAndPlaysTheJingleOnce) {
    sound().PlayGameplayMusic(0.25f);
    sound().StopMusic();
    sound().PlayLevelCompleteMusic();
    EXPECT_FALSE(sound().GameMusicAudioSource->isPlaying());
    EXPECT_TRUE(sound().LevelCompleteAudioSource->isPlaying());
    EXPECT_EQ(Plays("LevelCompleteSound").size(), 1u);
}

TEST_F(SoundManagerTest, TheFailJinglePlaysOverTheRunningMusic) {
    sound().PlayGameplayMusic(0.25f);
    sound().PlayLevelFailMusic();
    Frames(3);
    EXPECT_TRUE(sound().GameMusicAudioSource->isPlaying());
    EXPECT_TRUE(sound().LevelFailAudioSource->isPlaying());
    EXPECT_EQ(sound().GameMusicAudioSource->clip, sound().GameplayMusicClip);
}

TEST_F(SoundManagerTest, TheMusicCallsSetTheClipPlayFromTheStartAndTakeTheirVolume) {
    struct Case {
        bool menu;
        float intensity;
    };
    for (const Case c : {Case{true, 1.0f}, Case{false, 0.25f}, Case{true, 0.6f}}) {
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
    const Ref<SoundManager> first = SoundManager::soundManager;
    runtime().CreateObject("Another").AddComponent<SoundManager>();
    EXPECT_EQ(SoundManager::soundManager, first);
}

}  // namespace
}  // namespace trainsim::game_test
