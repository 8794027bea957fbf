// Analytics events: one JSON line each in the data directory's file, and one trace event.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/runtime/Runtime.h"

namespace trainsim {
namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    AnalyticsTest() {
        dir = std::filesystem::path(::testing::TempDir()) /
              ("analytics-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        runtime.trace().SetSink([this](const nlohmann::json& e) { traced.push_back(e); });
        runtime.log().AddSink([this](LogLevel level, const std::string& text) {
            if (level == LogLevel::Warning) {
                warnings.push_back(text);
            }
        });
    }
    ~AnalyticsTest() override { std::filesystem::remove_all(dir); }

    std::vector<nlohmann::json> Lines(const std::filesystem::path& file) const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }

    std::filesystem::path dir;
    Runtime runtime;
    std::vector<nlohmann::json> traced;
    std::vector<std::string> warnings;
};

TEST_F(AnalyticsTest, EachEventIsALineOfTheFileAndATraceEvent) {
    const auto file = dir / "analytics.jsonl";
    runtime.analytics().SetFile(file);
    runtime.analytics().CustomEvent("User Completed Level: 4");
    runtime.analytics().CustomEvent("Reward", {{"coins", 250}, {"level", -1}});

    const std::vector<nlohmann::json> lines = Lines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (nlohmann::json{{"name", "User Completed Level: 4"},
                                        {"params", nlohmann::json::object()}}));
    EXPECT_EQ(lines[1],
              (nlohmann::json{{"name", "Reward"}, {"params", {{"coins", 250}, {"level", -1}}}}));

    std::vector<nlohmann::json> events;
    for (const auto& e : traced) {
        if (e["type"] == "analytics") {
            events.push_back(e);
        }
    }
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]["name"], "Reward");
    EXPECT_EQ(events[1]["params"]["coins"], 250);
    EXPECT_EQ(runtime.analytics().Sent(), 2u);
}

TEST_F(AnalyticsTest, AFileThatCannotBeWrittenIsSaidOnceAndPlayGoesOn) {
    // A directory where the file should be: nothing can be appended to it.
    runtime.analytics().SetFile(dir);
    for (int i = 0; i < 3; ++i) {
        runtime.analytics().CustomEvent("Event");
    }
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(runtime.analytics().Sent(), 3u);  // still traced, for automation
}

TEST_F(AnalyticsTest, WithoutAFileEventsOnlyReachTheTrace) {
    runtime.analytics().CustomEvent("Event");
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    EXPECT_EQ(traced.back()["type"], "analytics");
}

}  // namespace
}  // namespace trainsim
