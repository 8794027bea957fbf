// The sandbox AdColony: requests per zone answered by a report, autofill or the simulation with
// a delivered ad; a request that sets the reward pop-ups is one for a rewarded zone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/adnetworks/AdColonyClient.h"
#include "platform/adnetworks/SandboxNetwork.h"

namespace trainsim {

class SandboxAdColony : public AdColonyClient, public SandboxNetwork {
public:
    SandboxAdColony(Runtime& runtime, const SandboxSettings& settings);
    ~SandboxAdColony() override;

    void Configure(const std::string& appId, const AdColonyAppOptions& options,
                   const std::vector<std::string>& zoneIds) override;
    void RequestInterstitialAd(const std::string& zoneId,
                               const AdColonyAdOptions* options) override;
    bool ShowAd(const AdColonyInterstitial& ad) override;
    void SetAppOptions(const AdColonyAppOptions& options) override;
    std::string_view SpotKey() const override { return "zone"; }

    // What the game configured, for tests.
    bool Configured() const { return configured_; }
    const std::string& AppId() const { return appId_; }
    const AdColonyAppOptions& AppOptions() const { return appOptions_; }
    const std::vector<std::string>& Zones() const { return zones_; }
    // Every request: its zone and the options it carried.
    struct Request {
        std::string zone;
        std::optional<AdColonyAdOptions> options;
    };
    const std::vector<Request>& Requests() const { return requests_; }

    class Ad;

protected:
    bool OnReport(const SandboxReport& report) override;

private:
    Ad* LatestDelivered(AdKind kind, const std::string& zone) const;

    bool configured_ = false;
    std::string appId_;
    AdColonyAppOptions appOptions_;
    std::vector<std::string> zones_;
    std::vector<Request> requests_;
    std::vector<std::unique_ptr<Ad>> delivered_;
};

}  // namespace trainsim
