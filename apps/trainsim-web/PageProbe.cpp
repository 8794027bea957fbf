// What the page (and its browser tests) can ask the running game: where a named object is on
// the page and whether it is active, the open dialog's buttons, and a field's value. Names are the
// scenarios' names
// ("MainMenuCanvas/Main Menu/Play", "GameManager.CurrentState"). Answers are JSON text.
#include "apps/trainsim-web/PageProbe.h"

#include <emscripten/emscripten.h>

#include <string>

#include "apps/automation/JsonText.h"
#include "apps/automation/ObjectQuery.h"
#include "platform/desktop/overlays/DialogOverlay.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace trainsim::app {

namespace {

using automation::Json;

Platform* probed = nullptr;
const web::WebBackend* probedPage = nullptr;
std::string answer;  ///< kept until the next question: the page reads it as a C string

// A canvas rect as the page places it: [left, top, width, height] in CSS pixels.
Json PageRect(const Rect& r) {
    const glm::vec2 a = probedPage->CanvasToPage({r.x, r.y});
    const glm::vec2 b = probedPage->CanvasToPage({r.x + r.width, r.y + r.height});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

}  // namespace

void ProbePage(Platform& platform, const web::WebBackend& backend) {
    probed = &platform;
    probedPage = &backend;
}

}  // namespace trainsim::app

using trainsim::app::answer;
using trainsim::app::PageRect;
using trainsim::app::probed;
using trainsim::app::probedPage;

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* trainsim_object(const char* name) {
    trainsim::automation::Json out = {{"found", false}};
    if (probed != nullptr) {
        const trainsim::automation::Found found =
            trainsim::automation::FindNamedObject(name, probed->runtime(), probed->types());
        if (found.object) {
            const trainsim::GameObject& object = *found.object;
            out = {{"found", true}, {"active", object.activeInHierarchy()}};
            if (const auto rect = object.GetComponent<trainsim::RectTransform>()) {
                out["rect"] = PageRect(rect->WorldRect());
            }
            if (const auto slider = object.GetComponent<trainsim::Slider>()) {
                out["value"] = slider->value;
            }
            if (const auto toggle = object.GetComponent<trainsim::Toggle>()) {
                out["value"] = toggle->isOn;
            }
        } else {
            out["why"] = found.why;
        }
    }
    answer = out.dump();
    return answer.c_str();
}

// The open dialog, its title and where each of its buttons is drawn.
EMSCRIPTEN_KEEPALIVE const char* trainsim_dialog() {
    trainsim::automation::Json out = {{"open", false}};
    const auto* dialogs =
        probed != nullptr ? probed->runtime().FindService<trainsim::Dialogs>() : nullptr;
    if (dialogs != nullptr && dialogs->Current() != nullptr) {
        const trainsim::NativeDialog& dialog = *dialogs->Current();
        const trainsim::desktop::DialogLayout layout = trainsim::desktop::LayOutDialog(dialog);
        out = {{"open", true},
               {"title", dialog.title},
               {"buttons", trainsim::automation::Json::array()}};
        for (std::size_t i = 0; i < dialog.buttons.size() && i < layout.buttons.size(); ++i) {
            out["buttons"].push_back(
                {{"label", dialog.buttons[i].label}, {"rect", PageRect(layout.buttons[i])}});
        }
    }
    answer = out.dump();
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* trainsim_value(const char* field) {
    trainsim::automation::Json out = {{"found", false}};
    if (probed != nullptr) {
        std::string error;
        if (const auto query =
                trainsim::automation::ParseFieldQuery(field, probed->types(), error)) {
            const trainsim::automation::FieldValue read =
                trainsim::automation::ReadField(*query, probed->runtime(), probed->types());
            out = read.found ? trainsim::automation::Json{{"found", true}, {"value", read.value}}
                             : trainsim::automation::Json{{"found", false}, {"why", read.why}};
        } else {
            out["why"] = error;
        }
    }
    answer = out.dump();
    return answer.c_str();
}
}
