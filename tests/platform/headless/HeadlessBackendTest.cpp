// The headless backend keeps the web links the game opens instead of starting a browser.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Platform.h"
#include "platform/headless/HeadlessBackend.h"

namespace trainsim {
namespace {

TEST(HeadlessBackend, KeepsTheWebLinksTheGameOpens) {
    const auto assets = std::filesystem::path(::testing::TempDir()) / "headless-backend-assets";
    std::filesystem::create_directories(assets / "scenes");
    std::ofstream(assets / "scenes.json") << R"({"scenes": ["empty"]})";
    std::ofstream(assets / "scenes" / "empty.json") << R"({"objects": []})";

    PlatformOptions options;
    options.assetsDir = assets;
    std::vector<std::string> errors;
    auto platform = Platform::Create(options, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    const auto backend = std::make_shared<HeadlessBackend>(&platform->runtime());
    platform->UseBackend(backend);

    Application& app = platform->runtime().application();
    EXPECT_TRUE(app.OpenURL("https://example.org/store/apps/details?id=com.vostrel.trainsim"));
    EXPECT_FALSE(app.OpenURL("file:///etc/passwd"));
    EXPECT_TRUE(app.OpenURL("http://example.org/privacy"));
    EXPECT_EQ(
        backend->OpenedUrls(),
        (std::vector<std::string>{"https://example.org/store/apps/details?id=com.vostrel.trainsim",
                                  "http://example.org/privacy"}));
    std::filesystem::remove_all(assets);
}

}  // namespace
}  // namespace trainsim
