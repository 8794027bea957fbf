// A value between a minimum and a maximum, set by pressing and dragging across the slider's
// rect from left (minimum) to right (maximum).
#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace trainsim {

class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    // Kept within [minValue, maxValue] (and whole when asked) by the setters; data outside the
    // range is brought in when the slider wakes.
    float value = 0.0f;
    UiEvent<float> onValueChanged;

    // Raise onValueChanged only when the value, once clamped, differs.
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    // 0 at the minimum, 1 at the maximum (0 when they are equal).
    float normalizedValue() const;
    void SetNormalizedValue(float fraction);

    // `candidate` as this slider would hold it.
    float Constrain(float candidate) const;

    void Awake() override { SetValueWithoutNotify(value); }
    void OnPointerDown(glm::vec2 position) override { Drag(position); }
    void OnPointerDrag(glm::vec2 position) override { Drag(position); }

private:
    void Drag(glm::vec2 position);
};

}  // namespace trainsim
