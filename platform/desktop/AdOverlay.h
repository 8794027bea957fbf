// Sandbox ads on the desktop: a shown interstitial or rewarded ad covers the screen and offers
// its close button after a few seconds; the AdMob banner is a 320x50 strip where the game put it.
#pragma once

#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "platform/adnetworks/AdMobClient.h"
#include "platform/adnetworks/AdTrace.h"
#include "platform/ui/Rect.h"

namespace trainsim {
class AdNetworks;
class Runtime;
}  // namespace trainsim

namespace trainsim::desktop {

class UiRenderer;

// The banner's strip on the reference canvas for each position.
Rect BannerRect(AdPosition position);
// The full-screen ad's close button.
Rect AdCloseButtonRect();

class AdOverlay {
public:
    static constexpr double kCloseAfterSeconds = 3.0;

    // Puts a client in front of the sandbox AdMob that notes where banners go.
    void Install(AdNetworks& networks);
    // Follows what is showing; call once a frame with the real time.
    void Update(AdNetworks& networks, double now);
    // True when a full-screen ad takes the pointer; a press on a shown close button closes it.
    bool PointerDown(AdNetworks& networks, glm::vec2 canvasPoint);
    bool covering() const { return shown_.has_value(); }
    bool closable(double now) const;
    void Draw(AdNetworks& networks, UiRenderer& ui, double now) const;

private:
    struct Shown {
        std::string network;
        AdKind kind;
        double since;
    };
    std::optional<Shown> shown_;
    double lastNow_ = 0.0;
    std::shared_ptr<AdPosition> bannerPosition_ = std::make_shared<AdPosition>(AdPosition::Bottom);
};

}  // namespace trainsim::desktop
