// The sandbox settings: the shipped file reads clean, and every mistake names the file, the
// JSON path and the reason.
#include <gmock/gmock.h>

#include <fstream>

#include "platform/adnetworks/SandboxSettings.h"

namespace trainsim {
namespace {

using Json = nlohmann::json;

// Passes parsed JSON to ReadSandboxSettings and checks both results: the settings it returns and
// the messages it leaves in the caller's vector. A null pointer takes the place of a file that is
// not there. Settings for one network are read back by name through For, whether or not the JSON
// mentions that network. Every read gets a fresh vector, so an error count belongs to one input.
TEST(SandboxSettings, TheShippedFileReadsWithoutAProblem) {
    std::ifstream in(std::string(TRAINSIM_ASSETS_DIR) + "/ads-sandbox.json");
    const Json config = Json::parse(in);
    std::vector<std::string> errors;
    const SandboxSettings settings = ReadSandboxSettings(&config, errors);
    // The streamed part runs only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(settings.videoAdsPlacements.at("video"), AdKind::interstitial);
    EXPECT_EQ(settings.videoAdsPlacements.at("rewardedVideo"), AdKind::rewarded);
    EXPECT_GT(settings.For("AdMob").latency, 0.0);
}

TEST(SandboxSettings, NoFileMeansEveryLoadIsFilledAtOnceWhenAsked) {
    std::vector<std::string> errors;
    const SandboxSettings settings = ReadSandboxSettings(nullptr, errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(settings.simulate);
    EXPECT_EQ(settings.For("Facebook").fillRate, 1.0);
}

TEST(SandboxSettings, AMistakeNamesFilePathAndReason) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The error text is a prefix of the message. The row for /Chartboost/failure stops after the
    // path and leaves the reason open, while the one for fillRate goes as far as the rejected
    // value, 1.5. List items count from 0: "cache" is the second entry, hence /throws/1.
    const Case cases[] = {
        {R"([])", "ads-sandbox.json: at /: expected an object"},
        {R"({"simulate": 1})", "ads-sandbox.json: at /simulate: expected true or false"},
        {R"({"AdMop": {}})", "ads-sandbox.json: at /AdMop: unknown key"},
        {R"({"AdMob": {"fillRate": 1.5}})",
         "ads-sandbox.json: at /AdMob/fillRate: a fill rate is from 0 to 1, got 1.5"},
        {R"({"Facebook": {"latency": -1}})",
         "ads-sandbox.json: at /Facebook/latency: a latency is 0 to 600 seconds, got -1"},
        {R"({"Chartboost": {"failure": 3}})", "ads-sandbox.json: at /Chartboost/failure: "},
        {R"({"AdColony": {"placements": {}}})",
         "ads-sandbox.json: at /AdColony/placements: unknown key"},
        {R"({"VideoAds": {"placements": {"video": "banner"}}})",
         "ads-sandbox.json: at /VideoAds/placements/video: a placement serves"},
        {R"({"AdMob": {"throws": "load"}})",
         "ads-sandbox.json: at /AdMob/throws: expected a list of \"load\" and \"show\""},
        {R"({"AdMob": {"throws": ["load", "cache"]}})",
         "ads-sandbox.json: at /AdMob/throws/1: a call that throws is"},
    };
    for (const Case& c : cases) {
        const Json config = Json::parse(c.json);
        std::vector<std::string> errors;
        ReadSandboxSettings(&config, errors);
        // One mistake gives one message, with no follow-up errors. The assert also ends the test
        // before errors[0] could read from an empty vector.
        ASSERT_EQ(errors.size(), 1u) << c.json;
        EXPECT_THAT(errors[0], ::testing::StartsWith(c.error)) << c.json;
    }
}

TEST(SandboxSettings, ABrokenLibraryIsSetPerNetworkAndCall) {
    const Json config = Json::parse(R"({"AdMob": {"throws": ["show"]},
                                        "Chartboost": {"throws": ["load", "show"]}})");
    std::vector<std::string> errors;
    const SandboxSettings settings = ReadSandboxSettings(&config, errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_FALSE(settings.For("AdMob").throwsOnLoad);
    EXPECT_TRUE(settings.For("AdMob").throwsOnShow);
    EXPECT_TRUE(settings.For("Chartboost").throwsOnLoad);
    EXPECT_TRUE(settings.For("Chartboost").throwsOnShow);
    // Facebook is not in the JSON, so a setting leaking from one network to another shows here.
    EXPECT_FALSE(settings.For("Facebook").throwsOnShow);
}

}  // namespace
}  // namespace trainsim
