// Draws the sandbox's ads and closes them as the network would report it.
#include "platform/desktop/overlays/AdOverlay.h"

#include <cmath>

#include "platform/adnetworks/AdNetworks.h"
#include "platform/adnetworks/SandboxAdMob.h"
#include "platform/desktop/gl/UiRenderer.h"
#include "platform/ui/Canvas.h"

namespace trainsim::desktop {

namespace {

// The sandbox AdMob as the game sees it, with each banner's position noted for drawing.
class BannerNotingAdMob : public AdMobClient {
public:
    // The overlay keeps the other reference to this shared position, so a banner placed through
    // the client is seen by the overlay's drawing and hit test without a call between them.
    BannerNotingAdMob(SandboxAdMob& sandbox, std::shared_ptr<AdPosition> position)
        : sandbox_(&sandbox), position_(std::move(position)) {}
    Ref<AdMobInterstitial> CreateInterstitial(const std::string& unitId) override {
        return sandbox_->CreateInterstitial(unitId);
    }
    Ref<AdMobRewardBasedVideo> RewardBasedVideo() override { return sandbox_->RewardBasedVideo(); }
    // Only one position is kept, so the banner created last decides where the strip is drawn and
    // clicked.
    Ref<AdMobBannerView> CreateBanner(const std::string& unitId, AdSize size,
                                      AdPosition position) override {
        *position_ = position;
        return sandbox_->CreateBanner(unitId, size, position);
    }

private:
    SandboxAdMob* sandbox_;  ///< the networks service owns it and this client
    std::shared_ptr<AdPosition> position_;
};

}  // namespace

// Centring halves the free space, not the canvas: on a canvas W wide the strip starts at (W - 320)
// / 2. Drawing and hit testing both use this rectangle, so what is seen is what takes the press.
Rect BannerRect(AdPosition position) {
    constexpr float w = 320.0f;
    constexpr float h = 50.0f;
    const float right = Canvas::kReferenceWidth - w;
    const float bottom = Canvas::kReferenceHeight - h;
    const float centreX = right * 0.5f;
    switch (position) {
        case AdPosition::Top:
            return {centreX, 0, w, h};
        case AdPosition::TopLeft:
            return {0, 0, w, h};
        case AdPosition::TopRight:
            return {right, 0, w, h};
        case AdPosition::BottomLeft:
            return {0, bottom, w, h};
        case AdPosition::BottomRight:
            return {right, bottom, w, h};
        case AdPosition::Center:
            return {centreX, bottom * 0.5f, w, h};
        // Leaves the switch for the return below it, which also gives any value outside the
        // enumerators a place.
        case AdPosition::Bottom:
            break;
    }
    return {centreX, bottom, w, h};
}

Rect AdCloseButtonRect() {
    // Spans from 140 to 40 units short of the right edge, 40 units below the top.
    return {Canvas::kReferenceWidth - 140.0f, 40.0f, 100.0f, 100.0f};
}

// The views point at string literals, so they stay valid after the vector is gone.
std::vector<std::string_view> CloseReports(std::string_view network, AdKind kind) {
    // VideoAds tells the game through its show result; the others send the reward, if any, and
    // then their close (which for AdMob's interstitials and AdColony only ends the show).
    if (network == ad_network::kVideoAds) {
        return {"finished"};
    }
    if (kind == AdKind::rewarded) {
        return {"reward", "closed"};
    }
    return {"closed"};
}

void AdOverlay::Install(AdNetworks& networks) {
    networks.Replace(std::make_unique<BannerNotingAdMob>(networks.sandboxAdMob(), bannerPosition_));
}

// The time starts on the call after the one that first sees the ad. With half-second frames, the
// first call sets 0 and the sixth after it reaches 3.0, when the ad becomes closable.
void AdOverlay::Update(AdNetworks& networks, double frameSeconds) {
    const std::optional<ShownAd> showing = networks.Showing();
    // Dropping the state here is what ends covering after a close, and it clears the closing mark
    // with it.
    if (!showing || showing->kind == AdKind::banner) {
        shown_.reset();
        return;
    }
    // Another network or kind is a new ad: the whole record is replaced, so neither the old time
    // nor the old closing mark carries over.
    if (!shown_ || shown_->network != showing->network || shown_->kind != showing->kind) {
        shown_ = Shown{showing->network, showing->kind};
        return;
    }
    shown_->seconds += frameSeconds;
}

bool AdOverlay::closable() const {
    // Exactly 3.0 seconds is enough. The closing test stops a second click or back press from
    // reporting the same close again.
    return shown_ && !shown_->closing && shown_->seconds >= kCloseAfterSeconds;
}

// Needs an ad in shown_, which both callers ensure by asking closable() first. The ad stays in
// shown_ afterwards, so it goes on taking input until Update finds it gone.
void AdOverlay::Close(AdNetworks& networks) {
    for (const std::string_view event : CloseReports(shown_->network, shown_->kind)) {
        // Calling an empty std::function throws, and the listener is optional.
        if (onReport) {
            onReport(shown_->network, shown_->kind, event);
        }
        networks.Report(shown_->network,
                        {shown_->kind, std::string(event), {}, nlohmann::json::object()});
    }
    shown_->closing = true;
}

bool AdOverlay::PointerDown(AdNetworks& networks, glm::vec2 canvasPoint) {
    if (shown_) {
        if (closable() && AdCloseButtonRect().Contains(canvasPoint)) {
            Close(networks);
        }
        return true;
    }
    // Remembered so that the matching release is also kept from the game, even when the pointer
    // has left the strip by then.
    bannerPressed_ = networks.sandboxAdMob().BannerVisible() &&
                     BannerRect(*bannerPosition_).Contains(canvasPoint);
    return bannerPressed_;
}

// The flag is cleared on every release, so one banner press claims one release at most.
bool AdOverlay::PointerUp() {
    const bool banner = bannerPressed_;
    bannerPressed_ = false;
    return shown_.has_value() || banner;
}

// Before the close button shows, the press is still taken but does nothing.
bool AdOverlay::Back(AdNetworks& networks) {
    if (!shown_) {
        return false;
    }
    if (closable()) {
        Close(networks);
    }
    return true;
}

void AdOverlay::DrawBanner(AdNetworks& networks, UiRenderer& ui) const {
    if (networks.sandboxAdMob().BannerVisible()) {
        const Rect banner = BannerRect(*bannerPosition_);
        ui.Fill(banner, {0.95f, 0.85f, 0.25f, 1.0f});
        ui.Label("AdMob test banner", 24.0f, banner, {0.1f, 0.1f, 0.1f, 1.0f}, HAlign::Center,
                 VAlign::Middle);
    }
}

void AdOverlay::DrawFullScreen(UiRenderer& ui) const {
    if (!shown_) {
        return;
    }
    ui.Fill({0, 0, Canvas::kReferenceWidth, Canvas::kReferenceHeight}, {0.08f, 0.1f, 0.16f, 1.0f});
    const std::string what =
        shown_->network + (shown_->kind == AdKind::rewarded ? " rewarded video (test ad)"
                                                            : " interstitial (test ad)");
    ui.Label(what, 64.0f, {0, 0, Canvas::kReferenceWidth, Canvas::kReferenceHeight}, Color::White(),
             HAlign::Center, VAlign::Middle);
    const Rect close = AdCloseButtonRect();
    if (closable()) {
        ui.Fill(close, {0.9f, 0.9f, 0.9f, 1.0f});
        ui.Label("X", 64.0f, close, Color::Black(), HAlign::Center, VAlign::Middle);
    } else if (!shown_->closing) {
        // Here the time is below 3.0, so rounding up gives 3, 2 or 1 and never 0: at 0.4 seconds,
        // 2.6 left shows as 3; at 2.1, 0.9 shows as 1. Once the close is reported, neither the
        // number nor the button is drawn.
        const int left = static_cast<int>(std::ceil(kCloseAfterSeconds - shown_->seconds));
        ui.Label(std::to_string(left), 48.0f, close, {0.7f, 0.7f, 0.7f, 1.0f}, HAlign::Center,
                 VAlign::Middle);
    }
}

}  // namespace trainsim::desktop
