// The sandbox AdMob: ad objects that load when a report, autofill or the simulation says so.
#pragma once

#include <memory>
#include <vector>

#include "platform/adnetworks/AdMobClient.h"
#include "platform/adnetworks/SandboxNetwork.h"

namespace trainsim {

class SandboxAdMob : public AdMobClient, public SandboxNetwork {
public:
    SandboxAdMob(Runtime& runtime, const SandboxSettings& settings);
    ~SandboxAdMob() override;

    Ref<AdMobInterstitial> CreateInterstitial(const std::string& unitId) override;
    Ref<AdMobRewardBasedVideo> RewardBasedVideo() override;
    Ref<AdMobBannerView> CreateBanner(const std::string& unitId, AdSize size,
                                      AdPosition position) override;
    std::string_view SpotKey() const override { return {}; }

    // What tests look at: the unit ids asked for, latest last, and the banners made.
    const std::vector<std::string>& InterstitialUnits() const { return interstitialUnits_; }
    const std::vector<std::string>& RewardedUnits() const { return rewardedUnits_; }
    const std::vector<std::string>& BannerUnits() const { return bannerUnits_; }
    // The banner on screen (shown and neither hidden nor destroyed since), if any.
    bool BannerVisible() const;

    class Interstitial;
    class Rewarded;
    class Banner;

protected:
    bool OnReport(const SandboxReport& report) override;

private:
    friend class Interstitial;
    friend class Rewarded;
    friend class Banner;

    std::vector<std::unique_ptr<Interstitial>> interstitials_;
    std::vector<std::unique_ptr<Banner>> banners_;
    std::unique_ptr<Rewarded> rewarded_;
    std::vector<std::string> interstitialUnits_;
    std::vector<std::string> rewardedUnits_;
    std::vector<std::string> bannerUnits_;
};

}  // namespace trainsim
