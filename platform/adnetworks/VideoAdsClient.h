// VideoAds as the game calls it: one initialisation, placements that are ready by themselves,
// and a show that may report how it ended.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace trainsim {

enum class ShowResult { Failed, Skipped, Finished };

// What a placement holds at the moment; only ad content can be shown as an ad.
struct PlacementContent {
    std::string placement;
    bool isAd = false;
};

class VideoAdsClient {
public:
    virtual ~VideoAdsClient() = default;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    // Whether the player agreed to personalised ads; until told, the network assumes not.
    virtual void SetConsent(bool /*personalised*/) {}
    virtual bool IsReady(const std::string& placement) const = 0;
    // Nothing when the placement holds no content right now.
    virtual std::optional<PlacementContent> GetPlacementContent(const std::string& placement) = 0;
    // `finished` may be empty: the outcome is then not reported.
    virtual void Show(const PlacementContent& content,
                      std::function<void(ShowResult)> finished) = 0;
};

}  // namespace trainsim
