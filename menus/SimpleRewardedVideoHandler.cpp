/*
 * Ties a video button to its reward: a click records an action name and asks for an ad, and the
 * shown report pays only if that name equals this button's own.
 */
#include "menus/SimpleRewardedVideoHandler.h"

#include "ads/AdsManager.h"
#include "core/SoundManager.h"

namespace trainsim {

void SimpleRewardedVideoHandler::OnEnable() {
    subscription_ = AdsManager::SubscribeRewardedAdShown(
        [self = Ref<SimpleRewardedVideoHandler>(this)] { self->AdsManager_OnRewardedAdShown(); });
}

void SimpleRewardedVideoHandler::OnDisable() {
    if (subscription_) {
        AdsManager::UnsubscribeRewardedAdShown(*subscription_);
        subscription_.reset();
    }
}

void SimpleRewardedVideoHandler::ShowRewardedVideo(const std::string& temp) {
    SoundManager::soundManager->PlayButtonSound();
    // Stored before the ad is requested, so a report raised during that call already finds the
    // name.
    ButtonClickedAction = temp;
    AdsManager::Instance->ShowRewardedAd();
}

void SimpleRewardedVideoHandler::AdsManager_OnRewardedAdShown() {
    // Cleared before paying: a second report for the same video finds no match.
    if (ButtonClickedAction == CurrentRewardedVideoAction) {
        ButtonClickedAction.reset();
        RewardedAction.Invoke();
    }
}

}  // namespace trainsim
