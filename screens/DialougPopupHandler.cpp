#include "screens/DialougPopupHandler.h"

#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/NumberFormat.h"
#include "gameplay/TimerScript.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/Tweens.h"

namespace trainsim {

namespace {

// The level being played, when a gameplay screen with a spawned level is up.
Ref<LevelManager> LevelInPlay() {
    const Ref<MenuHandler> host = MenuHandler::menuHandler;
    if (!host || !host->gameplayHandler) {
        return {};
    }
    return host->gameplayHandler->CurrentSpawnedLevel();
}

}  // namespace

void DialougPopupHandler::Awake() {
    // The panel starts closed, so that it pops in.
    DialougRef->transform().localScale = glm::vec3(0.0f);
    OkBtn->onClick.AddListener([self = Ref<DialougPopupHandler>(this)] { self->Ok(); });
}

void DialougPopupHandler::DialougPopInit(const std::string& Heading, const std::string& Message) {
    ScaleTo(*DialougRef, 1.0f, ScaleSpeed);
    HeadingText->SetText(Heading);
    MessageText->SetText(Message);
}

void DialougPopupHandler::Ok() {
    // In the menus ("Not Enough Coins") there is no level to hand anything to.
    if (const Ref<LevelManager> level = LevelInPlay()) {
        GameplayHandler& gameplay = *MenuHandler::menuHandler->gameplayHandler;
        level->timerScript->timerText = gameplay.timerText;
        gameplay.SpeedLimiterText->SetText("Speed Limit: " +
                                           FormatGeneral(level->SpeedLimitAllocated));
        gameplay.displayTimerScript();
    }
    SoundManager::soundManager->PlayButtonSound();
    ScaleTo(*DialougRef, 0.0f, ScaleSpeed);
    StartRoutine(ScaleDown());
}

Routine DialougPopupHandler::ScaleDown() {
    co_await WaitForSeconds(ScaleSpeed);
    gameObject().SetActive(false);
}

void DialougPopupHandler::OnDisable() {
    runtime().Destroy(gameObject());
}

}  // namespace trainsim
