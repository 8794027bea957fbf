// The application's facts and requests: identity, reachability, web links, quit, screen sleep,
// quality presets. What actually happens (open a browser, record it) is the backend's.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/runtime/Result.h"

namespace trainsim {

class Log;
class Trace;

class Application {
public:
    static constexpr int kQualityPresets = 6;  ///< numbered 0 (lowest) to 5 (highest)
    static constexpr int kNeverSleep = -1;

    Application(Log& log, Trace& trace) : log_(&log), trace_(&trace) {}

    std::string identifier = "com.vostrel.trainsim";
    std::string productName = "Train Sim";
    std::string platform = "Linux";
    bool internetReachable = true;
    int sleepTimeout = 0;         ///< seconds; kNeverSleep keeps the screen on
    bool postProcessing = false;  ///< the renderer's grading pass, as the player's setting asks

    // Opens http and https addresses only; anything else is refused with a warning, which the
    // failure repeats.
    Result<void> OpenURL(const std::string& address);
    // Asks the app to stop after this frame.
    void Quit();
    bool quitRequested() const { return quitRequested_; }

    int QualityLevel() const { return quality_; }
    void SetQualityLevel(int preset);
    static const std::array<const char*, kQualityPresets>& QualityNames();

    // Lets go of loaded data nothing refers to any more.
    void UnloadUnusedAssets() {
        if (releaseUnusedAssets) {
            releaseUnusedAssets();
        }
    }

    // Installed by the backend: how a link is opened.
    std::function<void(const std::string&)> urlOpener;
    // Installed by the platform: what releasing unused assets does.
    std::function<void()> releaseUnusedAssets;

private:
    Log* log_;      ///< owned by the same runtime, which outlives this
    Trace* trace_;  ///< likewise
    bool quitRequested_ = false;
    int quality_ = 3;
};

bool IsWebAddress(const std::string& address);

}  // namespace trainsim
