// Web links and the trace: only plain web addresses leave the game, and every trace event
// says when it happened.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/platform/runtime/Recorder.h"

namespace trainsim::runtime_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class OpenUrlTest : public ::testing::TestWithParam<std::pair<const char*, bool>> {
protected:
    OpenUrlTest() {
        runtime.trace().SetSink([this](const nlohmann::json& event) { events.push_back(event); });
        runtime.application().urlOpener = [this](const std::string& address) {
            opened.push_back(address);
        };
    }
    std::vector<nlohmann::json> Events(const std::string& type) const {
        std::vector<nlohmann::json> out;
        for (const nlohmann::json& e : events) {
            if (e.at("type") == type) {
                out.push_back(e);
            }
        }
        return out;
    }

    Runtime runtime;
    LogCapture log{runtime};
    std::vector<nlohmann::json> events;
    std::vector<std::string> opened;
};

TEST_P(OpenUrlTest, OpensOnlyWebAddresses) {
    const auto [address, accepted] = GetParam();
    runtime.Step(0.01);
    runtime.Step(0.01);
    const Result<void> opening = runtime.application().OpenURL(address);
    EXPECT_EQ(opening.ok(), accepted);
    if (accepted) {
        EXPECT_THAT(opened, ElementsAre(address));
        const auto urls = Events("url");
        ASSERT_EQ(urls.size(), 1u);
        EXPECT_EQ(urls[0].at("address"), address);
        EXPECT_EQ(urls[0].at("frame"), 2);
        EXPECT_DOUBLE_EQ(urls[0].at("time").get<double>(), 0.02);
        EXPECT_THAT(log.At(LogLevel::Warning), IsEmpty());
    } else {
        EXPECT_THAT(opened, IsEmpty());
        EXPECT_THAT(Events("url"), IsEmpty());
        EXPECT_THAT(log.At(LogLevel::Warning), ElementsAre(HasSubstr("refused")));
        EXPECT_THAT(log.At(LogLevel::Warning), ElementsAre(opening.error()));
        // The warning is in the trace too, as a log event.
        ASSERT_EQ(Events("log").size(), 1u);
        EXPECT_EQ(Events("log")[0].at("level"), "warning");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenUrlTest,
    ::testing::Values(
        std::pair{"http://example.com", true},
        std::pair{"https://example.com/path?q=1&r=%20#top", true}, std::pair{"https://x", true},
        std::pair{"ftp://example.com", false}, std::pair{"file:///etc/passwd", false},
        std::pair{"javascript:alert(1)", false}, std::pair{"", false}, std::pair{"https://", false},
        std::pair{"example.com", false}, std::pair{" https://example.com", false},
        std::pair{"https://example.com/a b", false},
        std::pair{"https://example.com\n--flag", false}, std::pair{"https://example.com\t", false},
        std::pair{"https://example.com\x7f", false}, std::pair{"mailto:crew@example.com", false}));

TEST(TraceTest, EventsCarryFrameTimeTypeAndTheirFields) {
    Runtime runtime;
    std::vector<nlohmann::json> events;
    runtime.trace().Emit("ignored");  // no sink yet: nothing to write to
    EXPECT_FALSE(runtime.trace().Enabled());
    runtime.trace().SetSink([&](const nlohmann::json& e) { events.push_back(e); });
    runtime.time().SetTimeScale(0.5f);
    runtime.Step(0.1);
    runtime.trace().Emit("print", {{"what", "speed"}, {"value", 12}});
    runtime.trace().Emit("quit");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].at("frame"), 1);
    EXPECT_DOUBLE_EQ(events[0].at("time").get<double>(), 0.05);
    EXPECT_EQ(events[0].at("type"), "print");
    EXPECT_EQ(events[0].at("what"), "speed");
    EXPECT_EQ(events[0].at("value"), 12);
    EXPECT_EQ(events[1].size(), 3u);
}

}  // namespace
}  // namespace trainsim::runtime_test

namespace trainsim::runtime_test {
namespace {

TEST(QualityTest, PresetsZeroToFiveAreKeptAndOthersRefused) {
    Runtime runtime;
    LogCapture log{runtime};
    Application& app = runtime.application();
    for (const int preset : {0, 5, 3}) {
        app.SetQualityLevel(preset);
        EXPECT_EQ(app.QualityLevel(), preset);
    }
    for (const int preset : {-1, 6}) {
        app.SetQualityLevel(preset);
        EXPECT_EQ(app.QualityLevel(), 3) << preset;
    }
    EXPECT_EQ(log.At(LogLevel::Warning).size(), 2u);
    EXPECT_EQ(Application::QualityNames().size(), 6u);
}

}  // namespace
}  // namespace trainsim::runtime_test
