// Sandbox ads on the desktop: a shown interstitial or rewarded video covers the screen and offers
// its close button once it has run a few seconds of game time; closing it reports what that
// network reports for an ad watched to its end. The AdMob banner is a 320x50 strip where the
// game put it, and takes the clicks on its strip only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/adnetworks/AdMobClient.h"
#include "platform/adnetworks/AdTrace.h"
#include "platform/ui/Rect.h"

namespace trainsim {
class AdNetworks;
}  // namespace trainsim

namespace trainsim::desktop {

class UiRenderer;

// The banner's strip on the reference canvas for each position.
Rect BannerRect(AdPosition position);
// The full-screen ad's close button.
Rect AdCloseButtonRect();
// The reports, in order, with which `network` ends an ad of `kind` that ran to its end: a
// rewarded video earns its reward before it closes.
std::vector<std::string_view> CloseReports(std::string_view network, AdKind kind);

class AdOverlay {
public:
    // How long a full-screen ad runs before it can be closed.
    static constexpr double kCloseAfterSeconds = 3.0;

    // Puts a client in front of the sandbox AdMob that notes where banners go.
    void Install(AdNetworks& networks);
    // Follows what is showing; call once a frame with the frame's unscaled game time, so that an
    // ad shown over a paused game still runs to its close button (0 only follows).
    void Update(AdNetworks& networks, double frameSeconds);
    // True when the press is the ads': every press while a full-screen ad is up (only its close
    // button does anything, once shown), and a press on the banner's strip.
    bool PointerDown(AdNetworks& networks, glm::vec2 canvasPoint);
    // True when the release is the ads': while a full-screen ad is up, or ending a banner press.
    bool PointerUp();
    // The back key closes an ad whose close button shows; true when an ad is up to take it.
    bool Back(AdNetworks& networks);
    bool covering() const { return shown_.has_value(); }
    bool closable() const;
    void DrawBanner(AdNetworks& networks, UiRenderer& ui) const;
    void DrawFullScreen(UiRenderer& ui) const;

    // Hears each report sent for the player's close, as it is sent (a journal of live play).
    std::function<void(const std::string& network, AdKind kind, std::string_view event)> onReport;

private:
    void Close(AdNetworks& networks);

    struct Shown {
        std::string network;
        AdKind kind;
        double seconds = 0.0;  ///< game time it has been up
        bool closing = false;  ///< its close is reported; the network takes it in the next frame
    };
    std::optional<Shown> shown_;
    bool bannerPressed_ = false;
    std::shared_ptr<AdPosition> bannerPosition_ = std::make_shared<AdPosition>(AdPosition::Bottom);
};

}  // namespace trainsim::desktop
