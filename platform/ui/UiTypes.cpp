// The UI field tables: what data may set and automation may read on each UI component.
#include "platform/ui/UiTypes.h"

#include "platform/runtime/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Image.h"
#include "platform/ui/LockedMark.h"
#include "platform/ui/Picture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace trainsim {

namespace {

// What every drawn thing and every control has, under the same keys on each type.
template <class T>
ComponentBuilder<T>& GraphicFields(ComponentBuilder<T>& type) {
    // The pointers name Graphic's members, so this suits types derived from Graphic. The builder
    // comes back by reference, and the caller adds the type's own fields in the same chain.
    return type.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

template <class T>
ComponentBuilder<T>& ControlFields(ComponentBuilder<T>& type) {
    // SetInteractable is named through Selectable, so the cast turns its address into a member of
    // T. It also makes the compiler reject a T that does not derive from Selectable, and picks the
    // bool version should the name be overloaded.
    type.Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Method("SetInteractable", static_cast<void (T::*)(bool)>(&Selectable::SetInteractable));
    return type;
}

}  // namespace

// The quoted names are the keys data files use: renaming one breaks the data that says it, while a
// C++ member can be renamed as long as its key stays.
void RegisterUiTypes(TypeRegistry& types) {
    types.Component<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    types.Component<Canvas>("Canvas")
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting);

    // The builder gets a name because GraphicFields takes a non-const reference, which a temporary
    // cannot bind to.
    auto image = types.Component<Image>("Image");
    GraphicFields(image)
        .Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)  // "type" names the component in data
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::fillAmount)
        .Field("cornerRadius", &Image::cornerRadius)
        .Method("SetFillAmount", &Image::SetFillAmount);

    // An Icon ends with three keys: color and raycastTarget from GraphicFields, then its own
    // shape.
    auto icon = types.Component<Icon>("Icon");
    GraphicFields(icon).Field("shape", &Icon::shape);

    auto picture = types.Component<Picture>("Picture");
    GraphicFields(picture).Field("file", &Picture::file);

    types.Component<LockedMark>("LockedMark")
        .Field("control", &LockedMark::control)
        .Field("mark", &LockedMark::mark);

    auto text = types.Component<Text>("Text");
    GraphicFields(text)
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Method("SetText", &Text::SetText);

    // ControlFields adds no color or raycastTarget, so those are not keys of a Button or of the
    // controls below.
    auto button = types.Component<Button>("Button");
    ControlFields(button).Field("onClick", &Button::onClick).Method("Press", &Button::Press);

    auto slider = types.Component<Slider>("Slider");
    ControlFields(slider)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Method("SetValue", &Slider::SetValue);

    // isOn and SetIsOn pair a field with a method event lists may call, as Slider's value and
    // SetValue do.
    auto toggle = types.Component<Toggle>("Toggle");
    ControlFields(toggle)
        .Field("isOn", &Toggle::isOn)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Method("SetIsOn", &Toggle::SetIsOn);

    auto dropdown = types.Component<Dropdown>("Dropdown");
    ControlFields(dropdown)
        .Field("options", &Dropdown::options)
        .Field("value", &Dropdown::value)
        .Field("captionText", &Dropdown::captionText)
        .Field("onValueChanged", &Dropdown::onValueChanged)
        .Method("SetValue", &Dropdown::SetValue);
}

}  // namespace trainsim
