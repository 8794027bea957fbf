// Slider values: clamped, rounded when whole, and set from the pointer's x.
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace trainsim {

float Slider::Constrain(float candidate) const {
    // The bounds may be given in reverse, while std::clamp needs the lower one first.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    // A NaN compares false with both bounds and would pass through the clamp, so it becomes the
    // lower bound.
    float v = std::isnan(candidate) ? lo : std::clamp(candidate, lo, hi);
    if (wholeNumbers) {
        v = std::round(v);
    }
    return v;
}

void Slider::SetValue(float newValue) {
    const float next = Constrain(newValue);
    if (next == value) {
        return;
    }
    // Stored before the event, so a listener that reads the slider sees the new value.
    value = next;
    onValueChanged.Invoke(value);
}

void Slider::SetValueWithoutNotify(float newValue) {
    value = Constrain(newValue);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) {
        return 0.0f;
    }
    return (value - minValue) / (maxValue - minValue);
}

void Slider::SetNormalizedValue(float fraction) {
    // Reversed bounds work too: from 10 to 0, a fraction of 0.25 gives 7.5.
    SetValue(minValue + (maxValue - minValue) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::Drag(glm::vec2 position) {
    const Ref<RectTransform> rect = gameObject().GetComponent<RectTransform>();
    if (!rect) {
        return;
    }
    const Rect r = rect->WorldRect();
    if (r.width <= 0.0f) {
        return;
    }
    // With the rect at x 100 and 200 wide, a pointer at 150 gives 0.25.
    SetNormalizedValue((position.x - r.x) / r.width);
}

}  // namespace trainsim
