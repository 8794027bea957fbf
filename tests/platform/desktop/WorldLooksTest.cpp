// The looks file: what it says is taken, and each wrong value is named by its place.
#include <gtest/gtest.h>

#include "platform/desktop/gl/WorldLooks.h"

namespace trainsim::desktop {
namespace {

TEST(WorldLooks, ReadsEachTrainsLookAndTheDressings) {
    std::vector<std::string> problems;
    const WorldLooks looks = ReadWorldLooks(Json::parse(R"({
        "trains": {"Fast": {"livery": "#ff0000", "nose": "streamlined", "electric": true,
                            "wagons": "van"}},
        "dressings": {"Red 1": "signal", "Deck": "platform"}})"),
                                            problems);
    EXPECT_TRUE(problems.empty());
    const TrainLook& fast = looks.LookOf("Fast");
    // Each pair of hex digits becomes a channel from 0 to 1: ff is 255/255 = 1 and 00 is 0. The
    // text gives no alpha, so the colour is opaque.
    EXPECT_EQ(fast.livery, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(fast.nose, NoseKind::Streamlined);
    EXPECT_EQ(fast.wagons, WagonKind::Van);
    EXPECT_TRUE(fast.electric);
    EXPECT_EQ(looks.dressings.at("Red 1"), Dressing::Signal);
    EXPECT_EQ(looks.dressings.at("Deck"), Dressing::Platform);
}

TEST(WorldLooks, ATrainItDoesNotNameHasThePlainLook) {
    std::vector<std::string> problems;
    const WorldLooks looks = ReadWorldLooks(Json::parse(R"({"trains": {}})"), problems);
    // The addresses are compared, so an unnamed train must get the fallback object itself and not
    // an equal copy. The reference is good only while the looks live.
    EXPECT_EQ(&looks.LookOf("Unknown"), &looks.fallback);
    EXPECT_FALSE(looks.fallback.electric);
}

TEST(WorldLooks, NamesEachWrongValueByWhereItIs) {
    struct Case {
        const char* json;
        const char* where;
    };
    // The cases go down level by level, from the root to a section, a train and a single value.
    // Unknown keys are reported at the root and inside a train's look alike.
    const Case cases[] = {
        {R"([])", "at /:"},
        {R"({"train": {}})", "at /train: unknown key"},
        {R"({"trains": []})", "at /trains: expected an object"},
        {R"({"trains": {"A": 3}})", "at /trains/A: expected an object"},
        {R"({"trains": {"A": {"livery": "red"}}})", "at /trains/A/livery: expected a colour"},
        {R"({"trains": {"A": {"nose": "pointy"}}})", "at /trains/A/nose: expected one of"},
        {R"({"trains": {"A": {"electric": 1}}})", "at /trains/A/electric: expected true or false"},
        {R"({"trains": {"A": {"wheels": 4}}})", "at /trains/A/wheels: unknown key"},
        {R"({"dressings": {"Post": "lamp"}})", "at /dressings/Post: expected one of"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        ReadWorldLooks(Json::parse(c.json), problems);
        // Exactly one problem is allowed, so a wrong value must not set off further complaints.
        // The assert also guards the access to the first element below.
        ASSERT_EQ(problems.size(), 1u) << c.json;
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the message begins with its place.
        EXPECT_EQ(problems[0].rfind(c.where, 0), 0u) << problems[0];
    }
}

TEST(WorldLooks, AWrongValueLeavesTheRestOfTheLook) {
    std::vector<std::string> problems;
    const WorldLooks looks = ReadWorldLooks(
        Json::parse(R"({"trains": {"A": {"nose": "pointy", "electric": true}}})"), problems);
    EXPECT_EQ(problems.size(), 1u);
    EXPECT_TRUE(looks.LookOf("A").electric);
    // The refused nose falls back to the one a fresh TrainLook has, while the electric flag beside
    // it is still taken.
    EXPECT_EQ(looks.LookOf("A").nose, TrainLook{}.nose);
}

}  // namespace
}  // namespace trainsim::desktop
