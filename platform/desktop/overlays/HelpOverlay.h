// The help the help action (F1) toggles: a panel over the game listing each action and the keys
// and controller buttons bound to it now. It only shows; the game goes on under it.
#pragma once

#include <string>
#include <vector>

namespace trainsim::desktop {

class Bindings;
class UiRenderer;

class HelpOverlay {
public:
    void Toggle() { shown_ = !shown_; }
    bool shown() const { return shown_; }
    void Draw(const Bindings& bindings, UiRenderer& ui) const;

private:
    bool shown_ = false;
};

// One line of the help for each action: "Throttle up", "W, Up".
struct HelpLine {
    std::string action;
    std::string keys;
    std::string buttons;
};
std::vector<HelpLine> HelpLines(const Bindings& bindings);

}  // namespace trainsim::desktop
