// The base of everything the UI draws: a colour whose alpha fades can drive, and whether it
// takes the pointer.
#pragma once

#include "platform/runtime/Color.h"
#include "platform/runtime/Object.h"
#include "platform/tween/Fadeable.h"

namespace trainsim {

class RectTransform;

class Graphic : public Fadeable {
public:
    Color color = Color::White();
    // Takes the pointer where it is drawn, even fully transparent: an invisible overlay blocks.
    bool raycastTarget = true;

    float GetAlpha() const override { return color.a; }
    void SetAlpha(float alpha) override { color.a = alpha; }

    // The rect it is drawn in; null when the object has none (then it is neither drawn nor hit).
    Ref<RectTransform> rectTransform() const;

protected:
    Graphic() = default;
};

}  // namespace trainsim
