// The message popup of the "Dialoug Popup" resource. For now it only records what it was
// asked to show and closes at once, so that the flows that open it can run.
#pragma once

#include <string>

#include "core/DialogPopup.h"

namespace trainsim {

class TypeRegistry;

class DialougPopupHandler : public DialogPopup {
public:
    void DialougPopInit(const std::string& Heading, const std::string& Message) override;
};

void RegisterScreensTypes(TypeRegistry& types);
void ResetScreensStatics();

}  // namespace trainsim
