// The sandbox AdColony: delivered ads, expiring ads and granted rewards.
#include "platform/adnetworks/SandboxAdColony.h"

namespace trainsim {

// Plays AdColony in memory. A request waits in the shared sandbox base until it is answered;
// success creates an Ad in delivered_ and hands the game a Ref to it, while failure raises an
// event with the zone. ShowAd accepts just the ads found in delivered_, and each of them once.
// Later reports look up the newest delivered ad through LatestDelivered, so the order of
// delivered_ matters.
class SandboxAdColony::Ad : public AdColonyInterstitial {
public:
    Ad(std::string zone, AdKind kind) : zone_(std::move(zone)), kind_(kind) {}
    const std::string& ZoneId() const override { return zone_; }
    AdKind kind() const { return kind_; }
    bool spent = false;  ///< shown once: AdColony refuses to show it again

private:
    std::string zone_;
    AdKind kind_;
};

SandboxAdColony::SandboxAdColony(Runtime& runtime, const SandboxSettings& settings)
    : SandboxNetwork(runtime, ad_network::kAdColony, settings) {}

// Defined here, where Ad is complete, because delivered_ holds unique_ptr<Ad> and the header only
// declares the class.
SandboxAdColony::~SandboxAdColony() = default;

void SandboxAdColony::Configure(const std::string& appId, const AdColonyAppOptions& options,
                                const std::vector<std::string>& zoneIds) {
    TraceSetup("configure");
    configured_ = true;
    appId_ = appId;
    appOptions_ = options;
    zones_ = zoneIds;
    RecordConsent(options.gdprConsentString == "1");
}

void SandboxAdColony::SetAppOptions(const AdColonyAppOptions& options) {
    appOptions_ = options;
    RecordConsent(options.gdprConsentString == "1");
}

void SandboxAdColony::RequestInterstitialAd(const std::string& zoneId,
                                            const AdColonyAdOptions* options) {
    const AdKind kind = options != nullptr ? AdKind::rewarded : AdKind::interstitial;
    TraceCall(kind, "load", zoneId);
    // Comes after the trace and before requests_, so a call that throws here is traced but not
    // listed in Requests().
    ThrowIfBroken(kind, SandboxCall::load);
    requests_.push_back({zoneId, options != nullptr ? std::optional(*options) : std::nullopt});
    Wait(kind, zoneId, [this, kind, zoneId](const Result<void>& load) {
        if (!load) {
            OnRequestInterstitialFailed.Invoke(zoneId);
            return;
        }
        // Held by pointer so the ad keeps its address as the vector grows; ShowAd recognises ads
        // by that address.
        delivered_.push_back(std::make_unique<Ad>(zoneId, kind));
        OnRequestInterstitial.Invoke(Ref<AdColonyInterstitial>(delivered_.back().get()));
    });
}

bool SandboxAdColony::ShowAd(const AdColonyInterstitial& ad) {
    Ad* ours = nullptr;
    for (const auto& held : delivered_) {
        if (held.get() == &ad) {
            ours = held.get();
        }
    }
    // An ad not found in delivered_ has no known kind and is traced as an interstitial.
    const AdKind kind = ours != nullptr ? ours->kind() : AdKind::interstitial;
    TraceCall(kind, "show", ad.ZoneId());
    ThrowIfBroken(kind, SandboxCall::show);
    if (ours == nullptr || ours->spent) {
        TraceRefused(kind, ours == nullptr ? "not delivered" : "spent", ad.ZoneId());
        return false;
    }
    ours->spent = true;
    MarkShowing(kind);
    return true;
}

SandboxAdColony::Ad* SandboxAdColony::LatestDelivered(AdKind kind, const std::string& zone) const {
    // Newest first, and spent ads count too: after deliveries in zones A, B, A, an empty zone
    // finds the third ad and "B" the second.
    for (auto it = delivered_.rbegin(); it != delivered_.rend(); ++it) {
        if ((*it)->kind() == kind && (zone.empty() || (*it)->ZoneId() == zone)) {
            return it->get();
        }
    }
    return nullptr;
}

bool SandboxAdColony::OnReport(const SandboxReport& report) {
    if (report.kind == AdKind::banner) {
        return false;
    }
    if (report.event == "loaded" || report.event == "failed") {
        return AnswerLatest(report.kind, report.spot, LoadAnswer(report.event == "loaded", {}));
    }
    if (report.event == "expiring") {
        Ad* ad = LatestDelivered(report.kind, report.spot);
        if (ad == nullptr) {
            return false;
        }
        OnExpiring.Invoke(Ref<AdColonyInterstitial>(ad));
        return true;
    }
    if (report.event == "reward") {
        std::string zone = report.spot;
        // A reward report without a zone takes that of the newest delivered ad of its kind; with
        // none delivered the zone stays empty and the event is still raised.
        if (zone.empty()) {
            const Ad* ad = LatestDelivered(report.kind, {});
            zone = ad != nullptr ? ad->ZoneId() : std::string();
        }
        OnRewardGranted.Invoke(zone, report.details.value("success", true),
                               report.details.value("name", std::string("coins")),
                               report.details.value("amount", 1));
        return true;
    }
    return false;
}

}  // namespace trainsim
