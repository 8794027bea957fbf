// The main menu: opens the four sub-screens, the rate and more-games prompts, answers the back
// key with the exit prompt, and after a return from a level asks for the back-to-menu ad once
// the loading overlay has gone.
#pragma once

#include "platform/runtime/Behaviour.h"
#include "platform/ui/Button.h"

namespace trainsim {

class MainMenuUIHandler : public Behaviour {
public:
    Ref<Button> PlayBtn;
    Ref<Button> RateUsBtn;
    Ref<Button> MoreAppsBtn;
    Ref<Button> ShopBtn;
    Ref<Button> CharacterSelectionBtn;
    Ref<Button> SettingsBtn;
    Ref<GameObject> LevelSelection;
    Ref<GameObject> Shop;
    Ref<GameObject> Settings;
    Ref<GameObject> CharacterSelection;

    void Awake() override;
    void Start() override;
    void Update() override;
    // The banner this menu showed goes with it.
    void OnDestroy() override;

    Routine ShowBackMenuAds();

private:
    // Shows `screen` in place of the main menu, in `state`.
    void Open(const Ref<GameObject>& screen, int state);
    Ref<GameObject> Sibling(const char* name) const;

    bool startedBanner_ = false;
};

}  // namespace trainsim
