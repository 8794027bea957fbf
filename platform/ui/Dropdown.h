// A choice among named options (quality, language): a click opens the list of options below it,
// a click on one picks it, a click anywhere else closes the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Rect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

namespace trainsim {

class Dropdown : public Selectable {
public:
    std::vector<std::string> options;
    // The chosen option's index, kept within the options by the setters; data out of range is
    // brought in when the dropdown wakes.
    std::int32_t value = 0;
    UiEvent<std::int32_t> onValueChanged;
    Ref<Text> captionText;  ///< shows the chosen option; optional

    // Raise onValueChanged only when the index, once clamped, differs.
    void SetValue(std::int32_t index);
    void SetValueWithoutNotify(std::int32_t index);
    void SetOptions(std::vector<std::string> names);
    // `index` as this dropdown would hold it: 0 when there are no options.
    std::int32_t Constrain(std::int32_t index) const;
    // Puts the chosen option's name in the caption.
    void RefreshShownValue();

    // The list of options, open below the dropdown's rect.
    bool IsExpanded() const { return expanded_; }
    void Show();
    void Hide();
    // Option row `index` on the canvas: one row of the dropdown's own height each, below it.
    Rect OptionRect(std::size_t index) const;
    // The row under `point` while open, or -1.
    std::int32_t OptionAt(glm::vec2 point) const;
    // What a click on an open list's row does: picks the option and closes the list.
    void PickOption(std::int32_t index);

    void Awake() override;
    void OnDisable() override { Hide(); }
    void OnPointerClick() override { Show(); }

private:
    bool expanded_ = false;
};

}  // namespace trainsim
