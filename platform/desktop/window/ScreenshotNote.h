// The line F12 leaves on screen for a few seconds of play: where the screenshot went, or why it
// did not. It only shows; the game goes on under it.
#pragma once

#include <string>

namespace trainsim::desktop {

class UiRenderer;

class ScreenshotNote {
public:
    static constexpr double kSeconds = 3.0;

    void Show(std::string text) {
        text_ = std::move(text);
        left_ = kSeconds;
    }
    // `seconds` of unscaled time: a paused game still lets the note go.
    void Update(double seconds) { left_ = left_ > seconds ? left_ - seconds : 0.0; }
    bool shown() const { return left_ > 0.0; }
    const std::string& text() const { return text_; }
    void Draw(UiRenderer& ui) const;

private:
    std::string text_;
    double left_ = 0.0;
};

}  // namespace trainsim::desktop
