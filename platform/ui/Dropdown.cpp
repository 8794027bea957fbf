// Dropdown choice, caption and the rows of its open list.
#include "platform/ui/Dropdown.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/runtime/Runtime.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace trainsim {

std::int32_t Dropdown::Constrain(std::int32_t index) const {
    if (options.empty()) {
        return 0;
    }
    const auto last = static_cast<std::int32_t>(std::min<std::size_t>(
        options.size() - 1, static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())));
    return std::clamp(index, 0, last);
}

void Dropdown::SetValue(std::int32_t index) {
    const std::int32_t next = Constrain(index);
    if (next == value) {
        return;
    }
    value = next;
    RefreshShownValue();
    onValueChanged.Invoke(value);
}

void Dropdown::SetValueWithoutNotify(std::int32_t index) {
    value = Constrain(index);
    RefreshShownValue();
}

void Dropdown::SetOptions(std::vector<std::string> names) {
    options = std::move(names);
    SetValueWithoutNotify(value);
}

void Dropdown::RefreshShownValue() {
    if (Text* caption = captionText.Get()) {
        caption->text = options.empty() ? std::string() : options[static_cast<std::size_t>(value)];
    }
}

void Dropdown::Awake() {
    SetValueWithoutNotify(value);
}

void Dropdown::Show() {
    if (expanded_ || !IsInteractable() || options.empty()) {
        return;
    }
    expanded_ = true;
    if (UiSystem* ui = runtime().FindService<UiSystem>()) {
        ui->ListOpened(*this);
    }
}

void Dropdown::Hide() {
    expanded_ = false;
}

namespace {
Rect Row(const Rect& own, std::size_t index) {
    return {own.x, own.y + own.height * static_cast<float>(index + 1), own.width, own.height};
}
}  // namespace

Rect Dropdown::OptionRect(std::size_t index) const {
    const Ref<RectTransform> rect = gameObject().GetComponent<RectTransform>();
    return rect ? Row(rect->WorldRect(), index) : Rect{};
}

std::int32_t Dropdown::OptionAt(glm::vec2 point) const {
    const Ref<RectTransform> rect = gameObject().GetComponent<RectTransform>();
    if (!expanded_ || !rect) {
        return -1;
    }
    const Rect own = rect->WorldRect();
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (Row(own, i).Contains(point)) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

void Dropdown::PickOption(std::int32_t index) {
    Hide();
    SetValue(index);
}

}  // namespace trainsim
