// {"dialog": LABEL} presses that button of the open dialog; {"dialog": "dismiss"} closes it
// without one. Either lands in the next frame's input phase, as a player's tap would.
#include "apps/automation/DialogSteps.h"

#include <string>

#include "apps/automation/Registry.h"
#include "apps/automation/Runner.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Runtime.h"

namespace trainsim::automation {

namespace {

constexpr const char* kDismiss = "dismiss";

std::string Labels(const NativeDialog& dialog) {
    std::string out;
    for (const DialogButton& button : dialog.buttons) {
        out += (out.empty() ? "\"" : ", \"") + button.label + "\"";
    }
    return out.empty() ? "none" : out;
}

StepHandler Answer() {
    StepHandler h;
    h.acts = true;
    h.validate = [](const Json& step, const std::string& where, Checker& check) {
        const Json& answer = step.at("dialog");
        const std::string at = ChildPath(where, "dialog");
        if (check.String(answer, at, "dialog") && answer.get_ref<const std::string&>().empty()) {
            check.Fail(at, "dialog takes a button's label or \"dismiss\"");
        }
    };
    h.execute = [](const Json& step, Runner& runner) {
        Runtime& runtime = runner.runtime();
        Dialogs* dialogs = runtime.FindService<Dialogs>();
        if (dialogs == nullptr) {
            return Outcome::Fail("this build runs without native dialogs");
        }
        const NativeDialog* open = dialogs->Current();
        if (open == nullptr) {
            return Outcome::Fail("no native dialog is open");
        }
        const std::string answer = step.at("dialog").get<std::string>();
        if (answer != kDismiss) {
            bool found = false;
            for (const DialogButton& button : open->buttons) {
                found = found || button.label == answer;
            }
            if (!found) {
                return Outcome::Fail("the open dialog \"" + open->title + "\" has no button \"" +
                                     answer + "\" (its buttons: " + Labels(*open) +
                                     "; or \"dismiss\")");
            }
        }
        runtime.Post([&runtime, dialogs, answer] {
            const bool done = answer == kDismiss ? dialogs->Dismiss() : dialogs->Press(answer);
            if (!done) {
                runtime.log().Warning("dialog step: \"" + answer +
                                      "\" found no open dialog to answer");
            }
        });
        return Outcome::Pass();
    };
    return h;
}

}  // namespace

void RegisterDialogSteps(Registry& registry) {
    registry.AddStep("dialog", Answer());
}

}  // namespace trainsim::automation
