// Train selection: browse the trains one at a time in the show-room, unlock one with coins,
// and choose an unlocked one to drive.
#pragma once

#include <cstdint>

#include "platform/runtime/Behaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace trainsim {

class CharacterSelectionUIHandler : public Behaviour {
public:
    Ref<Button> LeftBtn;
    Ref<Button> RightBtn;
    Ref<Button> SelectBtn;
    Ref<Button> BackBtn;
    Ref<Button> UnlockCharacterBtn;
    Ref<Text> CharacterInfo;
    Ref<Text> CharacterName;
    Ref<Text> CharacterCost;                    ///< inside the cost panel, its parent
    std::int32_t CurrentSelectedCharacter = 0;  ///< the train on show, not the one chosen
    std::int32_t CurrencyAfterDeductions = 0;
    Ref<GameObject> MainMenu;
    Ref<GameObject> Bg;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    std::int32_t GetCurrentSelectedCharacter() const { return CurrentSelectedCharacter; }
    void ScrollState();
    void SelectionStateHandler(bool temp);
    void CheckCharacterUnlockState();
    void UnlockCharacter(std::int32_t CharacterIndex);
    void RewardedVideoCompleteAction();

private:
    void Back();
    void Select();
    void ShowLabels();
    void LeaveToMainMenu();
    GameObject& CostPanel() const;
};

}  // namespace trainsim
