// The ad step: a sandbox network reports as it would, or answers every load of a kind, from the
// next frame; a step that names what no network reports is found before the run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/adnetworks/AdNetworks.h"
#include "tests/apps/AutomationTestKit.h"

namespace trainsim::automation_test {
namespace {

using ::testing::HasSubstr;

// Checks the ad step from both ends: played steps must change what the network clients report, and
// malformed ones must be refused by Check with a path and a reason. SetUp starts the platform
// before each test, and networks() fetches the service from its runtime, so the C++ calls and the
// JSON steps act on the same clients. Tests make requests such as LoadAd directly, let a step
// supply the network's answer, and run a frame for it to arrive.
class AdStepsTest : public AutomationTest {
protected:
    void SetUp() override { Start(); }
    AdNetworks& networks() { return platform->runtime().GetService<AdNetworks>(); }
};

TEST_F(AdStepsTest, AnEventReachesTheNetworkInTheNextFrame) {
    const Ref<AdMobInterstitial> ad = networks().admob().CreateInterstitial("unit");
    // The request comes before the step, so the loaded event has a waiting load to answer.
    ad->LoadAd({});
    const std::uint64_t frames = runner->framesRun();
    const auto result = Play(Json::parse(R"([
        {"ad": {"network": "AdMob", "kind": "interstitial", "event": "loaded"}},
        {"expect": {"traced": {"type": "ad", "network": "AdMob", "event": "loaded"}}}])"));
    EXPECT_TRUE(result.ok) << result.message;
    // Two steps but one frame: the expect step must see the event without costing a frame of its
    // own.
    EXPECT_EQ(runner->framesRun(), frames + 1);
    EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(AdStepsTest, AnEventCarriesItsSpotAndDetails) {
    ChartboostClient& chartboost = networks().chartboost();
    chartboost.CacheRewardedVideo("Default");
    // Both locations wait at once, so an event that ignored its location would make Default ready
    // too and fail the last check.
    chartboost.CacheRewardedVideo("Main Menu");
    const auto result = Play(Json::parse(R"([
        {"ad": {"network": "Chartboost", "kind": "rewarded", "event": "loaded",
                "location": "Main Menu"}}])"));
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(chartboost.HasRewardedVideo("Main Menu"));
    EXPECT_FALSE(chartboost.HasRewardedVideo("Default"));
}

TEST_F(AdStepsTest, AutofillAnswersWaitingAndLaterLoads) {
    Ref<AdMobRewardBasedVideo> video = networks().admob().RewardBasedVideo();
    // This load is already waiting when autofill is switched on; the one after Show covers loads
    // made later.
    video->LoadAd({}, "unit");
    auto result = Play(Json::parse(R"([
        {"ad": {"network": "AdMob", "kind": "rewarded", "autofill": true}}, {"frames": 1}])"));
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(video->IsLoaded());
    video->Show();
    video->LoadAd({}, "unit");
    EXPECT_FALSE(video->IsLoaded()) << "a later load is answered in the next frame";
    // Autofill is not repeated here: the setting outlives the Play that made it, and one plain
    // frame is enough.
    result = Play(Json::parse(R"([{"frames": 1}])"));
    EXPECT_TRUE(video->IsLoaded());
    // No load is requested for VideoAds; once it is initialized, autofill makes its placement
    // ready. Only the rewarded kind was named, so "video" must stay unready.
    networks().videoAds().Initialize("game", false);
    result = Play(Json::parse(R"([
        {"ad": {"network": "VideoAds", "kind": "rewarded", "autofill": true}}, {"frames": 1}])"));
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(networks().videoAds().IsReady("rewardedVideo"));
    EXPECT_FALSE(networks().videoAds().IsReady("video"));
}

// A shown ad holds the game until a step closes it, or, with autoclose, closes in its frame.
TEST_F(AdStepsTest, AShownAdStaysUpUntilClosedOrAutoclosed) {
    Ref<AdMobInterstitial> ad = networks().admob().CreateInterstitial("unit");
    ad->LoadAd({});
    auto result = Play(Json::parse(R"([
        {"ad": {"network": "AdMob", "kind": "interstitial", "event": "loaded"}}])"));
    ASSERT_TRUE(result.ok) << result.message;
    ad->Show();
    // Thirty frames without a closed event, enough to show that passing time alone does not take
    // the ad down.
    result = Play(Json::parse(R"([{"frames": 30}])"));
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(networks().Showing()) << "nothing closes it by itself";
    result = Play(Json::parse(R"([
        {"ad": {"network": "AdMob", "kind": "interstitial", "event": "closed"}}, {"frames": 1}])"));
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_FALSE(networks().Showing());
    result = Play(Json::parse(R"([
        {"ad": {"network": "AdMob", "kind": "interstitial", "autofill": true, "autoclose": true}},
        {"frames": 1}])"));
    ASSERT_TRUE(result.ok) << result.message;
    // A new ad is requested under autofill, so no loaded step is needed before it can be shown.
    ad = networks().admob().CreateInterstitial("unit");
    ad->LoadAd({});
    result = Play(Json::parse(R"([{"frames": 2}])"));
    ad->Show();
    // Without this check the final one would also pass for an ad that never came up.
    ASSERT_TRUE(networks().Showing());
    result = Play(Json::parse(R"([{"frames": 1}])"));
    EXPECT_FALSE(networks().Showing()) << "closed the frame it showed";
}

TEST_F(AdStepsTest, AStepNoNetworkCouldReportIsFoundBeforeTheRun) {
    // One bad step and the report expected for it; where is a path into the scenario, and reason
    // is a part of the message.
    struct Case {
        const char* ad;
        const char* where;
        const char* reason;
    };
    // A missing or conflicting key is reported at the ad object itself, /steps/0/ad, and a bad
    // value at its own key, such as /steps/0/ad/network. Names match by exact case: "Admob" is
    // refused where "AdMob" is listed.
    const Case cases[] = {
        {R"("loaded")", "/steps/0/ad", "ad takes an object"},
        {R"({"kind": "rewarded", "event": "loaded"})", "/steps/0/ad", "names its \"network\""},
        {R"({"network": "Admob", "kind": "rewarded", "event": "loaded"})", "/steps/0/ad/network",
         "unknown network \"Admob\" (one of: AdMob, VideoAds, Facebook, AdColony, Chartboost)"},
        {R"({"network": "Chartboost", "kind": "banner", "event": "loaded"})", "/steps/0/ad/kind",
         "Chartboost serves no banner ads"},
        {R"({"network": "AdMob", "kind": "video", "event": "loaded"})", "/steps/0/ad/kind",
         "unknown value \"video\""},
        {R"({"network": "Facebook", "kind": "rewarded", "event": "finished"})", "/steps/0/ad/event",
         "Facebook rewarded ads report no \"finished\" (they report: loaded"},
        {R"({"network": "AdMob", "kind": "banner"})", "/steps/0/ad",
         "either \"event\" or \"autofill\""},
        {R"({"network": "AdMob", "kind": "banner", "event": "loaded", "autofill": true})",
         "/steps/0/ad", "either \"event\" or \"autofill\""},
        {R"({"network": "AdMob", "kind": "banner", "autofill": "yes"})", "/steps/0/ad/autofill",
         ""},
        {R"({"network": "Facebook", "kind": "rewarded", "event": "loaded", "zone": "z"})",
         "/steps/0/ad/zone", "its ads are at a \"placement\""},
        {R"({"network": "AdColony", "kind": "rewarded", "event": "reward", "success": "no"})",
         "/steps/0/ad/success", ""},
    };
    for (const Case& c : cases) {
        // Wraps the row as the only step of a scenario, which is why each expected path begins
        // with /steps/0.
        const auto problems = Check({{"steps", {{{"ad", Json::parse(c.ad)}}}}});
        // One mistake must give exactly one problem, with no follow-on reports. It also guards
        // problems[0] below, and a failure here ends the test with the later rows untried.
        ASSERT_EQ(problems.size(), 1u) << c.ad;
        EXPECT_EQ(problems[0].where, c.where) << c.ad;
        EXPECT_THAT(problems[0].reason, HasSubstr(c.reason)) << c.ad;
    }
}

}  // namespace
}  // namespace trainsim::automation_test
