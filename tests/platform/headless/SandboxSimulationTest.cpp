// Live play turns the sandbox networks' own answers on over the file's choice, which scripted
// runs leave off so that only their steps answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/Platform.h"
#include "platform/adnetworks/AdNetworks.h"

namespace trainsim {
namespace {

TEST(SandboxSimulation, TheOptionDecidesOverTheFileWhetherLoadsAnswerThemselves) {
    struct Case {
        bool inFile;
        std::optional<bool> option;
        bool answered;
    };
    for (const Case c : {Case{false, std::nullopt, false}, Case{true, std::nullopt, true},
                         Case{false, true, true}, Case{true, false, false}}) {
        SCOPED_TRACE(::testing::Message() << "file " << c.inFile << ", option "
                                          << (c.option ? (*c.option ? "on" : "off") : "unset"));
        const auto assets = std::filesystem::path(::testing::TempDir()) / "sandbox-simulation";
        std::filesystem::remove_all(assets);
        std::filesystem::create_directories(assets / "scenes");
        std::ofstream(assets / "scenes.json") << R"({"scenes": ["empty"]})";
        std::ofstream(assets / "scenes" / "empty.json") << R"({"objects": []})";
        std::ofstream(assets / "ads-sandbox.json")
            << R"({"simulate": )" << (c.inFile ? "true" : "false")
            << R"(, "AdMob": {"fillRate": 1.0, "latency": 0.25}})";

        PlatformOptions options;
        options.assetsDir = assets;
        options.simulateAds = c.option;
        std::vector<std::string> errors;
        auto platform = Platform::Create(options, errors);
        ASSERT_TRUE(errors.empty()) << errors.front();

        Ref<AdMobInterstitial> ad =
            platform->runtime().GetService<AdNetworks>().admob().CreateInterstitial("unit");
        ad->LoadAd({});
        for (int frame = 0; frame < 30; ++frame) {  // half a second, past the latency
            platform->runtime().Step(1.0 / 60.0);
        }
        EXPECT_EQ(ad->IsLoaded(), c.answered);
        std::filesystem::remove_all(assets);
    }
}

}  // namespace
}  // namespace trainsim
