#include "screens/DialougPopupHandler.h"

#include "platform/runtime/Runtime.h"
#include "platform/runtime/TypeRegistry.h"

namespace trainsim {

void DialougPopupHandler::DialougPopInit(const std::string& Heading, const std::string& Message) {
    runtime().trace().Emit("stand-in", {{"call", "DialougPopupHandler.DialougPopInit"},
                                        {"heading", Heading},
                                        {"message", Message}});
    runtime().Destroy(gameObject());
}

void RegisterScreensTypes(TypeRegistry& types) {
    types.Component<DialougPopupHandler>("DialougPopupHandler");
}

void ResetScreensStatics() {}

}  // namespace trainsim
