#include "tests/apps/PlayerHands.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "gameplay/DemoUI_v3.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelCompleteScript.h"
#include "gameplay/LevelManager.h"
#include "gameplay/StationDropPoint.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Runtime.h"
#include "platform/train/RailTrack.h"
#include "platform/train/TrainController.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "screens/DialougPopupHandler.h"

namespace trainsim::testing {

namespace {

// The centre of the control at `path` when a click there would reach it.
std::optional<glm::vec2> Reachable(Runtime& runtime, const char* path) {
    const Ref<GameObject> object = runtime.Find(path);
    if (!object || !object->activeInHierarchy()) {
        return std::nullopt;
    }
    const glm::vec2 centre = object->GetComponent<RectTransform>()->WorldRect().Center();
    const UiHit hit = runtime.GetService<UiSystem>().HitTest(centre);
    if (!hit.selectable || &hit.selectable->gameObject() != object.Get() ||
        !hit.selectable->IsInteractable()) {
        return std::nullopt;
    }
    return centre;
}

GameState State() {
    const Ref<GameManager> manager = GameManager::gameManager;
    return manager ? manager->CurrentState : GameState::Initialization_VideoSplash;
}

bool Loading() {
    const Ref<GameManager> manager = GameManager::gameManager;
    return !manager || manager->isLoading;
}

PlayerMove ClickAt(glm::vec2 at) {
    return {PlayerMove::Kind::Click, "", at};
}

PlayerMove Key(PlayerMove::Kind kind, std::string name = {}) {
    return {kind, std::move(name), glm::vec2(0.0f)};
}

}  // namespace

std::string Player::stage() const {
    static const char* const kNames[] = {"consent", "play",   "level",    "objective",
                                         "drive",   "paused", "complete", "done"};
    return kNames[static_cast<int>(stage_)];
}

void Player::Look(Runtime& runtime) {
    auto* networks = runtime.FindService<AdNetworks>();
    const std::optional<ShownAd> shown = networks ? networks->Showing() : std::nullopt;
    if (!shown || shown->kind == AdKind::banner) {
        adSeconds_ = -1.0;
    } else if (adSeconds_ < 0.0) {
        adSeconds_ = 0.0;
    } else {
        adSeconds_ += runtime.time().unscaledDeltaTime();
    }
}

std::optional<PlayerMove> Player::Next(Runtime& runtime) {
    if (adSeconds_ >= kWatchAdSeconds) {
        adSeconds_ = -1e9;  // one close a show
        return Key(PlayerMove::Kind::CloseAd);
    }
    if (adSeconds_ >= 0.0 || adSeconds_ < -1.0) {
        return std::nullopt;  // the ad covers everything
    }
    switch (stage_) {
        case Stage::Consent: {
            const auto* dialogs = runtime.FindService<Dialogs>();
            if (State() == GameState::MainMenu && !Loading() && dialogs && dialogs->IsOpen()) {
                stage_ = Stage::Play;
                return Key(PlayerMove::Kind::Answer, "Ok");
            }
            return std::nullopt;
        }
        case Stage::Play:
            if (const auto at = Reachable(runtime, "MainMenuCanvas/Main Menu/Play")) {
                stage_ = Stage::Level;
                return ClickAt(*at);
            }
            return std::nullopt;
        case Stage::Level:
            if (const auto at =
                    Reachable(runtime, "MainMenuCanvas/Level Selection/Levels/Level 1")) {
                stage_ = Stage::Objective;
                return ClickAt(*at);
            }
            return std::nullopt;
        case Stage::Objective:
            // The objective popup is a root object; its OK once the panel has popped in.
            for (const Ref<GameObject>& root : runtime.RootObjects()) {
                const Ref<DialougPopupHandler> popup = root->GetComponent<DialougPopupHandler>();
                if (!popup || !popup->OkBtn || !root->activeInHierarchy() ||
                    !popup->OkBtn->IsInteractable() ||
                    popup->DialougRef->transform().localScale.x < 0.99f) {
                    continue;
                }
                stage_ = Stage::Drive;
                return ClickAt(
                    popup->OkBtn->gameObject().GetComponent<RectTransform>()->WorldRect().Center());
            }
            return std::nullopt;
        case Stage::Drive:
            if (State() == GameState::LevelComplete) {
                stage_ = Stage::Complete;
                return std::nullopt;
            }
            // Resume leaves the game's state as the pause set it.
            if ((State() != GameState::Gameplay && State() != GameState::LevelPaused) ||
                Loading()) {
                return std::nullopt;
            }
            if (drivingSince_ < 0.0) {
                drivingSince_ = runtime.time().time();
            }
            if (!paused_ && runtime.time().time() - drivingSince_ >= kPauseAfterSeconds) {
                paused_ = true;
                stage_ = Stage::Paused;
                return Key(PlayerMove::Kind::Tap, "back");
            }
            return Drive(runtime);
        case Stage::Paused:
            // The pause screen pops in: a player waits until it stands still.
            if (const auto at = Reachable(runtime, "GameplayCanvas/PauseMenu/Panel/Resume")) {
                if (++steadyFrames_ >= kSteadyFrames && *at == lastAt_) {
                    stage_ = Stage::Drive;
                    return ClickAt(*at);
                }
                lastAt_ = *at;
            } else {
                steadyFrames_ = 0;
            }
            return std::nullopt;
        case Stage::Complete:
            stage_ = Stage::Done;
            return Key(PlayerMove::Kind::Close);
        case Stage::Done:
            break;
    }
    return std::nullopt;
}

bool Player::NextStop(Runtime& /*runtime*/, float& at) {
    const Ref<MenuHandler> host = MenuHandler::menuHandler;
    const Ref<LevelManager> level = host->gameplayHandler->CurrentSpawnedLevel();
    TrainController& train = *level->MyTrainCam;
    if (!train.track) {
        return false;
    }
    if (!gathered_) {
        gathered_ = true;
        std::vector<GameObject*> open = {&level->gameObject()};
        while (!open.empty()) {
            GameObject* object = open.back();
            open.pop_back();
            if (const auto station = object->GetComponent<StationDropPoint>()) {
                stops_.push_back({Ref<Behaviour>(station)});
            }
            if (const auto finish = object->GetComponent<LevelCompleteScript>()) {
                stops_.push_back({Ref<Behaviour>(finish)});
            }
            for (std::size_t i = 0; i < object->ChildCount(); ++i) {
                open.push_back(&object->Child(i));
            }
        }
    }
    const float here = train.Distance();
    bool found = false;
    for (Stop& stop : stops_) {
        if (!stop.volume || !stop.volume->gameObject().activeInHierarchy()) {
            continue;
        }
        const auto* station = dynamic_cast<const StationDropPoint*>(stop.volume.Get());
        const auto* finish = dynamic_cast<const LevelCompleteScript*>(stop.volume.Get());
        if ((station == nullptr || !station->Stay) && (finish == nullptr || !finish->Stay)) {
            continue;
        }
        if (stop.at < 0.0f) {
            stop.at = train.track->Project(stop.volume->transform().Position());
        }
        if (stop.at > here - 12.0f && (!found || stop.at < at)) {
            at = stop.at;
            found = true;
        }
    }
    return found;
}

std::optional<PlayerMove> Player::Drive(Runtime& runtime) {
    const Ref<MenuHandler> host = MenuHandler::menuHandler;
    const Ref<LevelManager> level =
        host && host->gameplayHandler ? host->gameplayHandler->CurrentSpawnedLevel() : nullptr;
    if (!level || !level->MyTrainCam || !level->GpButtons) {
        return std::nullopt;
    }
    const Ref<DemoUI_v3> panel = level->GpButtons->GetComponent<DemoUI_v3>();
    if (!panel || !panel->maxSpeedSlider) {
        return std::nullopt;
    }
    // As the autopilot plans it: the limit less a margin, and a speed the brake can still stop
    // from before the stop.
    TrainController& train = *level->MyTrainCam;
    const float speed = train.SpeedKph();
    float wanted = 0.0f;
    if (float stop = 0.0f; NextStop(runtime, stop)) {
        const float remaining = stop - train.Distance();
        const float cruise = std::min(level->SpeedLimitAllocated, train.topSpeed) - 5.0f;
        const float braking = 3.6f * std::sqrt(2.0f * 1.2f * std::max(remaining, 0.0f));
        wanted = remaining > 1.5f ? std::min(cruise, braking) : 0.0f;
    }
    // The keys move the lever a tenth of its range a press: the nearest tenth under the wanted
    // speed, one tenth at least while the train is to move on.
    const Slider& lever = *panel->maxSpeedSlider;
    const float tenth = (lever.maxValue - lever.minValue) / 10.0f;
    const int target =
        wanted <= 0.0f ? 0 : std::max(1, static_cast<int>(std::floor(wanted / tenth)));
    const int now = static_cast<int>(std::lround((lever.value - lever.minValue) / tenth));
    const bool brake = wanted <= 0.0f || speed > wanted + 1.0f;
    if (brake != braking_) {
        braking_ = brake;
        return Key(brake ? PlayerMove::Kind::Hold : PlayerMove::Kind::LetGo, "brake");
    }
    if (now < target) {
        return Key(PlayerMove::Kind::Tap, "throttle-up");
    }
    if (now > target) {
        return Key(PlayerMove::Kind::Tap, "throttle-down");
    }
    return std::nullopt;
}

}  // namespace trainsim::testing
