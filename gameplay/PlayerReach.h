// Whether the player could touch a control of the game right now: no native dialog or full-screen
// ad is over the game, and the pointer at the control's centre reaches it (no popup, result or
// pause screen covers it). The driving actions and the camera action share this one rule.
#pragma once

namespace trainsim {

class Runtime;
class Selectable;

bool PlayerCanReach(Runtime& runtime, const Selectable& control);

}  // namespace trainsim
