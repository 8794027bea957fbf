// click, slider, toggle and dropdown: checked like a player's reach, applied in the input phase.
#include "apps/automation/UiSteps.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "apps/automation/ObjectQuery.h"
#include "apps/automation/Registry.h"
#include "apps/automation/Runner.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/PointerReach.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"

namespace trainsim::automation {

namespace {

// The pointer a scenario presses with: the first, as a mouse or a single finger is.
constexpr int kScenarioPointer = 0;

// 10 rather than 10.0: as a scenario writes it.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

Found Locate(const Json& name, Runner& runner) {
    return FindNamedObject(name.get<std::string>(), runner.runtime(), runner.types());
}

using Pick = Ref<Selectable> (*)(const GameObject& object);

template <class T>
Ref<Selectable> First(const GameObject& object) {
    return object.GetComponent<T>();
}

// What a click presses: a button, a toggle or a dropdown, the first the object has.
Ref<Selectable> Clickable(const GameObject& object) {
    for (const auto& component : object.Components()) {
        Behaviour* c = component.get();
        if (!c->destroyed() &&
            (dynamic_cast<Button*>(c) != nullptr || dynamic_cast<Toggle*>(c) != nullptr ||
             dynamic_cast<Dropdown*>(c) != nullptr)) {
            return Ref<Selectable>(*static_cast<Selectable*>(c));
        }
    }
    return {};
}

// The control a step names, live and fit for a player's hand.
Outcome FindControl(const Json& name, const std::string& kind, Pick pick, Runner& runner,
                    Ref<Selectable>& out) {
    const UiSystem* ui = runner.runtime().FindService<UiSystem>();
    if (ui == nullptr) {
        return Outcome::Fail("this build runs without the UI system, so nothing can be pressed");
    }
    const Found found = Locate(name, runner);
    if (!found.object) {
        return Outcome::Fail(found.why);
    }
    const GameObject& object = *found.object;
    if (!object.activeInHierarchy()) {
        return Outcome::Fail(object.Path() + " is inactive");
    }
    out = pick(object);
    if (!out) {
        std::string why = object.Path() + " has no " + kind;
        if (kind != "Slider" && object.GetComponent<Slider>()) {
            why += " (a slider is set with the slider step)";
        }
        return Outcome::Fail(why);
    }
    if (!out->enabled()) {
        return Outcome::Fail(object.Path() + ": its " + out->TypeName() + " is switched off");
    }
    if (!out->interactable) {
        return Outcome::Fail(object.Path() + " is not interactable");
    }
    if (auto why = WhyPointerMisses(*ui, *out)) {
        return Outcome::Fail(*why);
    }
    return Outcome::Pass();
}

// The same for a control of one type.
template <class T>
Outcome FindControl(const Json& name, const char* kind, Runner& runner, Ref<T>& out) {
    Ref<Selectable> found;
    Outcome outcome = FindControl(name, kind, &First<T>, runner, found);
    out = RefCast<T>(found);
    return outcome;
}

// Sets a control's value at the start of the next frame's input phase, where a player's drag
// or press would land, under the runtime's guard like one.
template <class T, class Set>
void PostSet(Runner& runner, const Ref<T>& control, const char* what, Set set) {
    Runtime& runtime = runner.runtime();
    runtime.Post([&runtime, control, what, set] {
        T* target = control.Get();
        if (target == nullptr) {
            return;  // gone with the frame's destruction: there is nothing left to set
        }
        if (!target->IsInteractable()) {
            runtime.log().Warning(std::string(what) + ": " + target->gameObject().Path() +
                                  " stopped taking input before the step could set it");
            return;
        }
        runtime.Guard(*target, what, [&] { set(*target); });
    });
}

void CheckNamed(const Json& step, const char* key, const std::string& where, Checker& check) {
    check.ObjectName(step.at(key), ChildPath(where, key));
}

// A value step's "value", present and of the kind `fits` accepts.
void CheckValue(const Json& step, const char* key, const std::string& where, Checker& check,
                bool (*fits)(const Json&), const char* expected) {
    if (!step.contains("value")) {
        check.Fail(where, std::string("a ") + key + " step needs \"value\": " + expected);
        return;
    }
    const Json& value = step.at("value");
    if (!fits(value)) {
        check.Fail(ChildPath(where, "value"),
                   std::string(key) + " takes " + expected + ", got " +
                       (value.is_number() ? Brief(value) : JsonTypeName(value)));
    }
}

StepHandler Click() {
    StepHandler h;
    h.acts = true;
    h.validate = [](const Json& step, const std::string& where, Checker& check) {
        CheckNamed(step, "click", where, check);
    };
    h.execute = [](const Json& step, Runner& runner) {
        // A native dialog is modal: the game's UI behind it takes no taps.
        if (const Dialogs* dialogs = runner.runtime().FindService<Dialogs>();
            dialogs != nullptr && dialogs->IsOpen()) {
            return Outcome::Fail("the native dialog \"" + dialogs->Current()->title +
                                 "\" is open; answer it with a dialog step before clicking");
        }
        Ref<Selectable> control;
        if (Outcome ready = FindControl(step.at("click"), "Button, Toggle or Dropdown", &Clickable,
                                        runner, control);
            !ready.ok) {
            return ready;
        }
        PointerEvent press;
        press.pointer = kScenarioPointer;
        press.position = control->gameObject().GetComponent<RectTransform>()->WorldRect().Center();
        press.kind = PointerEvent::Kind::Down;
        runner.runtime().input().QueuePointer(press);
        press.kind = PointerEvent::Kind::Up;
        runner.runtime().input().QueuePointer(press);
        return Outcome::Pass();
    };
    return h;
}

StepHandler SliderStep() {
    StepHandler h;
    h.acts = true;
    h.options = {"value"};
    h.validate = [](const Json& step, const std::string& where, Checker& check) {
        CheckNamed(step, "slider", where, check);
        CheckValue(
            step, "slider", where, check,
            [](const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); },
            "a number");
    };
    h.execute = [](const Json& step, Runner& runner) {
        Ref<Slider> slider;
        if (Outcome ready = FindControl(step.at("slider"), "Slider", runner, slider); !ready.ok) {
            return ready;
        }
        const double wanted = step.at("value").get<double>();
        const double lo = std::min(slider->minValue, slider->maxValue);
        const double hi = std::max(slider->minValue, slider->maxValue);
        const std::string path = slider->gameObject().Path();
        if (wanted < lo || wanted > hi) {
            return Outcome::Fail(path + " goes from " + Number(lo) + " to " + Number(hi) +
                                 ", not to " + Brief(step.at("value")));
        }
        if (slider->wholeNumbers && wanted != std::round(wanted)) {
            return Outcome::Fail(path + " takes whole numbers, not " + Brief(step.at("value")));
        }
        const auto value = static_cast<float>(wanted);
        PostSet(runner, slider, "slider step", [value](Slider& s) { s.SetValue(value); });
        return Outcome::Pass();
    };
    return h;
}

StepHandler ToggleStep() {
    StepHandler h;
    h.acts = true;
    h.options = {"value"};
    h.validate = [](const Json& step, const std::string& where, Checker& check) {
        CheckNamed(step, "toggle", where, check);
        CheckValue(
            step, "toggle", where, check, [](const Json& v) { return v.is_boolean(); },
            "true or false");
    };
    h.execute = [](const Json& step, Runner& runner) {
        Ref<Toggle> toggle;
        if (Outcome ready = FindControl(step.at("toggle"), "Toggle", runner, toggle); !ready.ok) {
            return ready;
        }
        const bool on = step.at("value").get<bool>();
        PostSet(runner, toggle, "toggle step", [on](Toggle& t) { t.SetIsOn(on); });
        return Outcome::Pass();
    };
    return h;
}

StepHandler DropdownStep() {
    StepHandler h;
    h.acts = true;
    h.options = {"value"};
    h.validate = [](const Json& step, const std::string& where, Checker& check) {
        CheckNamed(step, "dropdown", where, check);
        CheckValue(
            step, "dropdown", where, check,
            [](const Json& v) {
                return v.is_number_unsigned() ||
                       (v.is_number_integer() && v.get<std::int64_t>() >= 0);
            },
            "the index of an option, a whole number from 0");
    };
    h.execute = [](const Json& step, Runner& runner) {
        Ref<Dropdown> dropdown;
        if (Outcome ready = FindControl(step.at("dropdown"), "Dropdown", runner, dropdown);
            !ready.ok) {
            return ready;
        }
        const std::uint64_t index = step.at("value").get<std::uint64_t>();
        const std::size_t count = dropdown->options.size();
        if (index >= count) {
            return Outcome::Fail(dropdown->gameObject().Path() + " has " + std::to_string(count) +
                                 " option(s), so there is no option " + std::to_string(index));
        }
        const auto value = static_cast<std::int32_t>(index);
        PostSet(runner, dropdown, "dropdown step", [value](Dropdown& d) { d.SetValue(value); });
        return Outcome::Pass();
    };
    return h;
}

}  // namespace

void RegisterUiSteps(Registry& registry) {
    registry.AddStep("click", Click());
    registry.AddStep("slider", SliderStep());
    registry.AddStep("toggle", ToggleStep());
    registry.AddStep("dropdown", DropdownStep());
}

}  // namespace trainsim::automation
