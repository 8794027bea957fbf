// Process-wide game data and the four helpers over the settings store.
#pragma once

#include <cstdint>
#include <string>

namespace trainsim {

class PrefsStore;

// The values a fresh process starts with, written here only: a reset puts a fresh copy
// back, so no field can be forgotten by it.
struct GameConstantsValues {
    std::int32_t CurrentLevel = 0;         ///< zero-based level being played
    std::int32_t TotalLevelsUnlocked = 1;  ///< cache of "UnlockedLevel"
    std::int32_t TotalLevelsInGame = 10;
    std::int32_t FirstTimeEntryCoins = 100;
    std::int32_t CurrentSelectedCharacter = 0;  ///< not kept across starts
    std::int32_t RewardedVideoViewReward = 250;
    bool PostProcessingStatus = false;
    bool isInGameplay = false;    ///< a level's loading overlay has closed
    PrefsStore* store = nullptr;  ///< not owned: the platform's store
};

struct GameConstants {
private:
    static inline GameConstantsValues values_;

public:
    // The fields below are names for the values above.
    static inline std::int32_t& CurrentLevel = values_.CurrentLevel;
    static inline std::int32_t& TotalLevelsUnlocked = values_.TotalLevelsUnlocked;
    static inline std::int32_t& TotalLevelsInGame = values_.TotalLevelsInGame;
    static inline std::int32_t& FirstTimeEntryCoins = values_.FirstTimeEntryCoins;
    static inline std::int32_t& CurrentSelectedCharacter = values_.CurrentSelectedCharacter;
    static inline std::int32_t& RewardedVideoViewReward = values_.RewardedVideoViewReward;
    static inline bool& PostProcessingStatus = values_.PostProcessingStatus;
    static inline bool& isInGameplay = values_.isInGameplay;

    static constexpr const char* LevelsUnlockedPrefs = "UnlockedLevel";
    static constexpr const char* SoundPrefs = "SoundLevel";
    static constexpr const char* MusicPrefs = "MusicLevel";
    static constexpr const char* FirstTimeEntry = "FirstTimeEntry";

    // Stores the value and writes the store to disk at once.
    static void SavePrefsData(const std::string& Prefs, std::int32_t value);
    static std::int32_t ReturnIntPrefsData(const std::string& Prefs, std::int32_t DefaultValue);
    static void SavePrefsData(const std::string& Prefs, float value);
    static float ReturnFloatPrefsData(const std::string& Prefs, float DefaultValue);

    // "UnlockedCharacter" and the train index in plain decimal digits ("UnlockedCharacter12").
    static std::string UnlockedCharacterPrefs(std::int32_t index);

    // The settings store the helpers and the game's components work on; the game session binds
    // it at start. Throws MissingObjectError while none is bound.
    static PrefsStore& Prefs();
    static void UsePrefs(PrefsStore* store) { values_.store = store; }

    // Back to the values a fresh process starts with (the store binding included).
    static void ResetStatics() { values_ = GameConstantsValues{}; }
};

}  // namespace trainsim
