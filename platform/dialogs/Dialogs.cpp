// The dialog service: open dialogs, their answers, and the trace of both.
#include "platform/dialogs/Dialogs.h"

#include "platform/runtime/Runtime.h"

namespace trainsim {

void Dialogs::Show(NativeDialog dialog) {
    nlohmann::json labels = nlohmann::json::array();
    for (const DialogButton& button : dialog.buttons) {
        labels.push_back(button.label);
    }
    runtime_->trace().Emit(
        "dialog",
        {{"title", dialog.title}, {"message", dialog.message}, {"buttons", std::move(labels)}});
    open_.push_back(std::move(dialog));
}

bool Dialogs::Press(std::string_view label) {
    if (open_.empty()) {
        return false;
    }
    for (const DialogButton& button : open_.back().buttons) {
        if (button.label == label) {
            // Closed before the action runs, so an action may open another dialog. The label
            // may be the dialog's own text: keep a copy before the dialog goes.
            const std::function<void()> action = button.action;
            const std::string title = open_.back().title;
            const std::string pressed(label);
            open_.pop_back();
            runtime_->trace().Emit("dialog-answer", {{"title", title}, {"button", pressed}});
            Run(action, title, pressed);
            return true;
        }
    }
    return false;
}

bool Dialogs::Dismiss() {
    if (open_.empty()) {
        return false;
    }
    const std::function<void()> action = open_.back().onDismiss;
    const std::string title = open_.back().title;
    open_.pop_back();
    runtime_->trace().Emit("dialog-answer", {{"title", title}, {"dismiss", true}});
    Run(action, title, "dismiss");
    return true;
}

void Dialogs::Run(const std::function<void()>& action, const std::string& title,
                  std::string_view what) {
    if (!action) {
        return;
    }
    try {
        action();
    } catch (const std::exception& e) {
        runtime_->log().Error("dialog \"" + title + "\", " + std::string(what) + ": " + e.what());
    } catch (...) {
        runtime_->log().Error("dialog \"" + title + "\", " + std::string(what) +
                              ": unknown exception");
    }
}

Dialogs& AddDialogs(Runtime& runtime) {
    if (Dialogs* existing = runtime.FindService<Dialogs>()) {
        return *existing;
    }
    return runtime.AddService(std::make_unique<Dialogs>(runtime));
}

}  // namespace trainsim
