#include "core/GameConstants.h"

#include "platform/prefs/PrefsStore.h"
#include "platform/runtime/Object.h"

namespace trainsim {

PrefsStore& GameConstants::Prefs() {
    if (values_.store == nullptr) {
        throw MissingObjectError("the game's settings store is not bound");
    }
    return *values_.store;
}

void GameConstants::SavePrefsData(const std::string& Prefs, std::int32_t value) {
    PrefsStore& store = GameConstants::Prefs();
    // The store logs a refused value or a failed save itself, and retries the disk.
    static_cast<void>(store.SetInt(Prefs, value));
    static_cast<void>(store.Save());
}

std::int32_t GameConstants::ReturnIntPrefsData(const std::string& Prefs,
                                               std::int32_t DefaultValue) {
    return GameConstants::Prefs().GetInt(Prefs, DefaultValue);
}

void GameConstants::SavePrefsData(const std::string& Prefs, float value) {
    PrefsStore& store = GameConstants::Prefs();
    static_cast<void>(store.SetFloat(Prefs, value));
    static_cast<void>(store.Save());
}

float GameConstants::ReturnFloatPrefsData(const std::string& Prefs, float DefaultValue) {
    return GameConstants::Prefs().GetFloat(Prefs, DefaultValue);
}

std::string GameConstants::UnlockedCharacterPrefs(std::int32_t index) {
    return "UnlockedCharacter" + std::to_string(index);
}

}  // namespace trainsim
