// The desktop app's own flags, and that everything else passes on untouched.
#include <gtest/gtest.h>

#include "apps/trainsim/DesktopArgs.h"

namespace trainsim::app {
namespace {

// Passes short argument lists to ParseDesktopArgs and checks the DesktopArgs it returns. The
// desktop's own flags end up in typed fields, the others go to `rest` in their order, and
// malformed values are reported in `errors`. `live` follows from the whole list, not from a flag
// of its own.
TEST(DesktopArgs, ReadsItsOwnFlagsAndPassesTheRestOn) {
    const DesktopArgs a =
        ParseDesktopArgs({"--scenario", "s.json", "--screenshot-at", "2.5:out/a.png", "--trace",
                          "t.jsonl", "--window", "800x600", "--quality", "1"});
    EXPECT_TRUE(a.errors.empty());
    EXPECT_FALSE(a.live);
    ASSERT_TRUE(a.screenshotAt.has_value());
    EXPECT_DOUBLE_EQ(*a.screenshotAt, 2.5);
    EXPECT_EQ(a.screenshotFile, "out/a.png");
    EXPECT_EQ(a.width, 800);
    EXPECT_EQ(a.height, 600);
    EXPECT_TRUE(a.windowGiven) << "the size asked for wins over the saved one";
    // `windowGiven` tells a size that was asked for from one that was merely left at its default.
    EXPECT_FALSE(ParseDesktopArgs({"--quality", "1"}).windowGiven);
    EXPECT_EQ(a.quality, 1);
    EXPECT_EQ(a.rest, (std::vector<std::string>{"--scenario", "s.json", "--trace", "t.jsonl"}));
}

TEST(DesktopArgs, NothingToRunMeansLivePlay) {
    // Flags that only set up or record a session leave play live, while those that name something
    // to run or print turn it off.
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{}, true},
        {{"--data-dir", "d", "--offline"}, true},
        {{"--frames", "10"}, false},
        {{"--check-assets"}, false},
        {{"--help"}, false},
        {{"--record", "j.jsonl"}, true},
        {{"--replay", "j.jsonl"}, false},
    };
    for (const auto& [args, live] : cases) {
        EXPECT_EQ(ParseDesktopArgs(args).live, live) << (args.empty() ? "(none)" : args[0]);
    }
}

TEST(DesktopArgs, MalformedValuesAreNamed) {
    const std::vector<std::string> cases[] = {
        {"--screenshot-at", "2.5"},
        {"--screenshot-at", "x:a.png"},
        {"--screenshot-at", "-1:a.png"},
        {"--screenshot-at", "3:"},
        {"--window", "800"},
        {"--window", "10x10"},
        {"--quality", "6"},
        {"--quality", "high"},
        {"--window"},
        {"--record"},
        {"--record", "j.jsonl", "--replay", "k.jsonl"},
        {"--record", "j.jsonl", "--scenario", "s.json"},
    };
    for (const auto& args : cases) {
        const DesktopArgs a = ParseDesktopArgs(args);
        ASSERT_EQ(a.errors.size(), 1u) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        // rfind from position 0 is a starts-with test, so the message must open with the flag.
        // Each case therefore lists the flag to be named first.
        EXPECT_EQ(a.errors[0].rfind(args[0], 0), 0u) << a.errors[0];
    }
}

}  // namespace
}  // namespace trainsim::app
