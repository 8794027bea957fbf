// The shop: free coins for a watched rewarded video, and the way back to the main menu.
#pragma once

#include "platform/runtime/Behaviour.h"
#include "platform/ui/Button.h"

namespace trainsim {

class ShopUIHandler : public Behaviour {
public:
    Ref<Button> BackBtn;
    Ref<GameObject> MainMenu;

    void Awake() override;
    void Start() override;

    void RewardedVideoCompleteAction();

private:
    void Back();
};

// The video reward both the shop and train selection pay.
void PayVideoReward();

}  // namespace trainsim
