// Level selection: one button per level, the unlocked ones pressable; a rewarded video unlocks
// one more level while any is still locked.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/runtime/Behaviour.h"
#include "platform/ui/Button.h"

namespace trainsim {

class LevelSelectionUIHandler : public Behaviour {
public:
    Ref<Button> BackBtn;
    Ref<Button> RewardedBtn;
    std::vector<Ref<Button>> Levels;  ///< button i starts level index i
    Ref<GameObject> MainMenu;

    void Awake() override;
    void Start() override;

    void PlayLevel(std::int32_t Level);
    void UnlockNextLevel();
    void InitLevelSelection();
    Routine CheckLevelsUnlockedState();

private:
    void Back();
};

}  // namespace trainsim
