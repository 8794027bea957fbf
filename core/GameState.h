// The game's states, in the order their numbers give them; the trace and data use the names.
#pragma once

#include "platform/runtime/Enum.h"

namespace trainsim {

TRAINSIM_ENUM(GameState, Initialization_VideoSplash, Loading, MainMenu, GameSettings,
              LevelSelection, CharacterSelection, Shop, Gameplay, LevelPaused, LevelComplete,
              LevelFailed)

}  // namespace trainsim
