// Canvases join the UI service while enabled, so it knows what to draw and hit-test.
#include "platform/ui/Canvas.h"

#include "platform/runtime/Runtime.h"
#include "platform/ui/UiSystem.h"

namespace trainsim {

bool Canvas::IsRootCanvas() const {
    for (const GameObject* above = gameObject().Parent(); above != nullptr;
         above = above->Parent()) {
        if (above->GetComponent<Canvas>()) {
            return false;
        }
    }
    return true;
}

void Canvas::OnEnable() {
    // Without the UI service (tools, some tests) a canvas is only data.
    if (UiSystem* ui = runtime().FindService<UiSystem>()) {
        ui->AddCanvas(*this);
    }
}

void Canvas::OnDisable() {
    if (UiSystem* ui = runtime().FindService<UiSystem>()) {
        ui->RemoveCanvas(*this);
    }
}

}  // namespace trainsim
