// What the game-state owner asks of the message popup; the popup component of the
// "Dialoug Popup" resource implements it.
#pragma once

#include <string>

#include "platform/runtime/Behaviour.h"

namespace trainsim {

class DialogPopup : public Behaviour {
public:
    // Shows the heading and the message; the popup removes itself when dismissed.
    virtual void DialougPopInit(const std::string& Heading, const std::string& Message) = 0;
};

}  // namespace trainsim
