// The sandbox Facebook Audience Network: ad objects per placement that report as the network's
// would, and are freed at the end of the frame in which they are disposed of.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/adnetworks/FacebookAdsClient.h"
#include "platform/adnetworks/SandboxNetwork.h"

namespace trainsim {

class SandboxFacebook : public FacebookAdsClient, public SandboxNetwork {
public:
    SandboxFacebook(Runtime& runtime, const SandboxSettings& settings);
    ~SandboxFacebook() override;

    Ref<FacebookInterstitialAd> CreateInterstitial(const std::string& placementId) override;
    Ref<FacebookRewardedVideoAd> CreateRewardedVideo(const std::string& placementId) override;
    void SetConsent(bool personalised) override { RecordConsent(personalised); }
    std::string_view SpotKey() const override { return "placement"; }
    void Collect() override;

    // Ads alive (not yet disposed of) of each kind; tests look at these.
    std::size_t LiveAds(AdKind kind) const;
    // The object the game last bound each kind of ad to.
    const GameObject* BoundTo(AdKind kind) const;

    template <class Ad>
    class Sandboxed;

protected:
    bool OnReport(const SandboxReport& report) override;

private:
    template <class Ad>
    friend class Sandboxed;

    std::vector<std::unique_ptr<Sandboxed<FacebookInterstitialAd>>> interstitials_;
    std::vector<std::unique_ptr<Sandboxed<FacebookRewardedVideoAd>>> rewarded_;
    std::uint64_t shows_ = 0;
};

}  // namespace trainsim
