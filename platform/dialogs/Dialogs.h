// The native dialog facility as a runtime service. Dialogs are modal and open one over another:
// the newest is the one the player answers, and answering it uncovers the one beneath. Headless,
// each is recorded in the trace and answered by a scenario step or a test; a desktop backend
// draws the open one.
#pragma once

#include <string_view>
#include <vector>

#include "platform/dialogs/NativeDialog.h"
#include "platform/runtime/Service.h"

namespace trainsim {

class Runtime;

class Dialogs : public Service {
public:
    explicit Dialogs(Runtime& runtime) : runtime_(&runtime) {}

    // Opens `dialog` over any open one; traced as {"type": "dialog", title, message, buttons}.
    void Show(NativeDialog dialog);

    bool IsOpen() const { return !open_.empty(); }
    // The dialog the player answers now; null when none is open.
    const NativeDialog* Current() const { return open_.empty() ? nullptr : &open_.back(); }
    std::size_t OpenCount() const { return open_.size(); }

    // Closes the current dialog with the button labelled `label`, then runs its action; false
    // (and nothing happens) when no dialog is open or it has no such button. An action that
    // throws is logged as an error.
    bool Press(std::string_view label);
    // Closes the current dialog without a button, then runs its dismiss action, if any.
    bool Dismiss();

private:
    void Run(const std::function<void()>& action, const std::string& title, std::string_view what);

    Runtime* runtime_;                ///< owns this service
    std::vector<NativeDialog> open_;  ///< the current one last
};

// Adds the dialog service to `runtime` (or finds the one already there).
Dialogs& AddDialogs(Runtime& runtime);

}  // namespace trainsim
