/*
 * Compares the browsed train with the chosen one and switches the mark only when its state
 * differs.
 */
#include "menus/ChosenTrainMark.h"

#include "core/GameConstants.h"

namespace trainsim {

void ChosenTrainMark::Refresh() {
    if (!Screen || !Mark) {
        return;
    }
    const bool chosen = Screen->CurrentSelectedCharacter == GameConstants::CurrentSelectedCharacter;
    if (Mark->activeSelf() != chosen) {
        Mark->SetActive(chosen);
    }
}

}  // namespace trainsim
