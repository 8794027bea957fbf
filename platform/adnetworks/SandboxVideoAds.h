// The sandbox VideoAds: placements become ready when a report, autofill or the simulation says
// so, and a show's outcome comes from a later report.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/adnetworks/SandboxNetwork.h"
#include "platform/adnetworks/VideoAdsClient.h"

namespace trainsim {

class SandboxVideoAds : public VideoAdsClient, public SandboxNetwork {
public:
    SandboxVideoAds(Runtime& runtime, const SandboxSettings& settings);

    void Initialize(const std::string& gameId, bool testMode) override;
    void SetConsent(bool personalised) override { RecordConsent(personalised); }
    bool IsReady(const std::string& placement) const override;
    std::optional<PlacementContent> GetPlacementContent(const std::string& placement) override;
    void Show(const PlacementContent& content, std::function<void(ShowResult)> finished) override;
    std::string_view SpotKey() const override { return "placement"; }

    // A placement's content is there but is not an ad (a promotion, say).
    void SetNonAdContent(const std::string& placement);

    bool Initialized() const { return initialized_; }
    const std::string& GameId() const { return gameId_; }
    bool TestMode() const { return testMode_; }

protected:
    bool OnReport(const SandboxReport& report) override;
    void OnAutofill(AdKind kind) override;

private:
    AdKind KindOf(const std::string& placement) const;
    void MakeReady(AdKind kind, const std::string& placement);

    bool initialized_ = false;
    std::string gameId_;
    bool testMode_ = false;
    std::map<std::string, PlacementContent, std::less<>> ready_;
    std::map<AdKind, std::function<void(ShowResult)>> lastCallback_;
};

}  // namespace trainsim
