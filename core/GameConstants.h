// Process-wide game data and the four helpers over the settings store.
#pragma once

#include <cstdint>
#include <string>

namespace trainsim {

class PrefsStore;

struct GameConstants {
    static inline std::int32_t CurrentLevel = 0;         ///< zero-based level being played
    static inline std::int32_t TotalLevelsUnlocked = 1;  ///< cache of "UnlockedLevel"
    static inline std::int32_t TotalLevelsInGame = 10;
    static inline std::int32_t FirstTimeEntryCoins = 100;
    static inline std::int32_t CurrentSelectedCharacter = 0;  ///< not kept across starts
    static inline std::int32_t RewardedVideoViewReward = 250;
    static inline bool PostProcessingStatus = false;
    static inline bool isInGameplay = false;  ///< a level's loading overlay has closed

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
    static void UsePrefs(PrefsStore* store) { store_ = store; }

    // Back to the values a fresh process starts with (the store binding included).
    static void Reset();

private:
    static inline PrefsStore* store_ = nullptr;  ///< not owned: the platform's store
};

}  // namespace trainsim
