// The rect a graphic is drawn in.
#include "platform/ui/Graphic.h"

#include "platform/runtime/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace trainsim {

Ref<RectTransform> Graphic::rectTransform() const {
    return gameObject().GetComponent<RectTransform>();
}

}  // namespace trainsim
