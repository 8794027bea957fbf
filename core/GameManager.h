// The game-state owner: the one way to enter a state, the interstitials a state change asks
// for, and the factory of the message popup. Lives from the boot scene to the end of the run.
#pragma once

#include <string>

#include "core/GameState.h"
#include "platform/runtime/Behaviour.h"

namespace trainsim {

class GameManager : public Behaviour {
public:
    static inline Ref<GameManager> gameManager;
    // No instance, as a fresh process starts.
    static void ResetStatics() { gameManager = {}; }

    GameState CurrentState = GameState::Initialization_VideoSplash;
    GameState PreviousState = GameState::Initialization_VideoSplash;
    bool ShowNoAds = false;  ///< set on the scene object; no code writes it
    bool isLoading = false;  ///< a loading overlay is up; written only by the overlay

    void Awake() override;

    void ChangeGameState(GameState state);
    void BackFromGameplay();
    void CreateDialoug(const std::string& Heading, const std::string& Message);
};

}  // namespace trainsim
