// The sandbox Chartboost: interstitials and rewarded videos cached per location when a report,
// autofill or the simulation says so.
#pragma once

#include <set>
#include <string>

#include "platform/adnetworks/ChartboostClient.h"
#include "platform/adnetworks/SandboxNetwork.h"

namespace trainsim {

// Joins the game's Chartboost interface to the shared sandbox network. The overrides take the
// game's calls, Cache and Show do the work for both kinds over the set CachedOf picks, and
// OnReport takes in the sandbox's reports. The getters show what Start was given.
class SandboxChartboost : public ChartboostClient, public SandboxNetwork {
public:
    SandboxChartboost(Runtime& runtime, const SandboxSettings& settings);

    void Start(const std::string& appId, const std::string& appSignature) override;
    void SetConsent(bool personalised) override { RecordConsent(personalised); }
    void CacheInterstitial(const std::string& location) override;
    bool HasInterstitial(const std::string& location) const override;
    void ShowInterstitial(const std::string& location) override;
    void CacheRewardedVideo(const std::string& location) override;
    bool HasRewardedVideo(const std::string& location) const override;
    void ShowRewardedVideo(const std::string& location) override;
    std::string_view SpotKey() const override { return "location"; }

    bool Started() const { return started_; }
    const std::string& AppId() const { return appId_; }
    const std::string& AppSignature() const { return appSignature_; }

protected:
    bool OnReport(const SandboxReport& report) override;

private:
    void Cache(AdKind kind, const std::string& location);
    void Show(AdKind kind, const std::string& location);
    // Returns a reference so that Cache and Show change the member itself. Whatever is not
    // rewarded lands on interstitials_, so banners must be turned away earlier, as OnReport does.
    std::set<std::string>& CachedOf(AdKind kind) {
        return kind == AdKind::rewarded ? rewarded_ : interstitials_;
    }

    bool started_ = false;
    std::string appId_;
    std::string appSignature_;
    // One set per kind, so a location can hold an interstitial and a rewarded video at once.
    std::set<std::string> interstitials_;
    std::set<std::string> rewarded_;
};

}  // namespace trainsim
