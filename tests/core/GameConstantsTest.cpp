// The process-wide game data: start values, the settings helpers, the persisted keys.
#include "core/GameConstants.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/core/GameTestKit.h"

namespace trainsim::game_test {
namespace {

class GameConstantsTest : public GameTest {
protected:
    void SetUp() override { Start(); }

    // What a second start of the game would read from the same data folder.
    std::unique_ptr<PrefsStore> Reopened() {
        PrefsStore::Options options;
        options.directory = root / "data";
        auto store = std::make_unique<PrefsStore>(options, [](LogLevel, const std::string&) {});
        store->Load();
        return store;
    }
};

TEST_F(GameConstantsTest, AFreshProcessStartsFromTheDocumentedValues) {
    EXPECT_EQ(GameConstants::CurrentLevel, 0);
    EXPECT_EQ(GameConstants::TotalLevelsUnlocked, 1);
    EXPECT_EQ(GameConstants::TotalLevelsInGame, 10);
    EXPECT_EQ(GameConstants::FirstTimeEntryCoins, 100);
    EXPECT_EQ(GameConstants::CurrentSelectedCharacter, 0);
    EXPECT_EQ(GameConstants::RewardedVideoViewReward, 250);
    EXPECT_FALSE(GameConstants::PostProcessingStatus);
    EXPECT_FALSE(GameConstants::isInGameplay);
}

TEST_F(GameConstantsTest, ASessionEndsWithFreshValuesForTheNext) {
    GameConstants::CurrentLevel = 7;
    GameConstants::isInGameplay = true;
    session.reset();
    EXPECT_EQ(GameConstants::CurrentLevel, 0);
    EXPECT_FALSE(GameConstants::isInGameplay);
    EXPECT_THROW(GameConstants::Prefs(), MissingObjectError);
}

// Every key the game keeps, read on a fresh install with the default its reader passes.
TEST_F(GameConstantsTest, AFreshInstallReadsTheDefaultsOfEveryKey) {
    EXPECT_EQ(GameConstants::ReturnIntPrefsData(GameConstants::LevelsUnlockedPrefs,
                                                GameConstants::TotalLevelsUnlocked),
              1);
    EXPECT_EQ(GameConstants::ReturnFloatPrefsData(GameConstants::SoundPrefs, 1.0f), 1.0f);
    EXPECT_EQ(GameConstants::ReturnFloatPrefsData(GameConstants::MusicPrefs, 1.0f), 1.0f);
    for (const std::string key : {"TotalCoinsEarned", "FirstTimeEntry", "UnlockedCharacter0",
                                  "UnlockedCharacter3", "consetGDPR"}) {
        EXPECT_EQ(GameConstants::ReturnIntPrefsData(key, 0), 0) << key;
        EXPECT_FALSE(GameConstants::Prefs().HasKey(key)) << key;
    }
}

TEST_F(GameConstantsTest, SavingWritesToDiskAtOnce) {
    GameConstants::SavePrefsData(GameConstants::LevelsUnlockedPrefs, 4);
    GameConstants::SavePrefsData(GameConstants::MusicPrefs, 0.25f);
    EXPECT_FALSE(GameConstants::Prefs().Dirty());
    const auto again = Reopened();
    EXPECT_EQ(again->GetInt(GameConstants::LevelsUnlockedPrefs, 1), 4);
    EXPECT_EQ(again->GetFloat(GameConstants::MusicPrefs, 1.0f), 0.25f);
    EXPECT_EQ(GameConstants::ReturnIntPrefsData(GameConstants::LevelsUnlockedPrefs, 1), 4);
    EXPECT_EQ(GameConstants::ReturnFloatPrefsData(GameConstants::MusicPrefs, 1.0f), 0.25f);
}

TEST_F(GameConstantsTest, AKeyOfAnotherTypeReadsAsTheDefault) {
    GameConstants::SavePrefsData(GameConstants::SoundPrefs, 3);
    EXPECT_EQ(GameConstants::ReturnFloatPrefsData(GameConstants::SoundPrefs, 1.0f), 1.0f);
}

TEST(UnlockedCharacterKey, TheTrainIndexIsWrittenWithoutLeadingZeros) {
    struct Case {
        int index;
        std::string digits;
    };
    for (const Case& c : {Case{0, "0"}, Case{7, "7"}, Case{12, "12"}, Case{105, "105"}}) {
        EXPECT_EQ(GameConstants::UnlockedCharacterPrefs(c.index), "UnlockedCharacter" + c.digits);
    }
}

}  // namespace
}  // namespace trainsim::game_test
