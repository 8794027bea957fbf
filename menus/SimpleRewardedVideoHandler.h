// The rewarded-video button: asks the ads manager for a video and, when one has been watched,
// runs its screen's reward once if this button started it.
#pragma once

#include <optional>
#include <string>

#include "platform/runtime/Behaviour.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/EventList.h"

namespace trainsim {

class SimpleRewardedVideoHandler : public Behaviour {
public:
    std::string CurrentRewardedVideoAction;          ///< this button's action name
    std::optional<std::string> ButtonClickedAction;  ///< the last click's name; gone once paid
    EventList RewardedAction;                        ///< the screen's reward

    // Subscribed only while shown: a hidden screen's button never pays.
    void OnEnable() override;
    void OnDisable() override;

    void ShowRewardedVideo(const std::string& temp);
    void AdsManager_OnRewardedAdShown();

private:
    std::optional<ListenerToken> subscription_;
};

}  // namespace trainsim
