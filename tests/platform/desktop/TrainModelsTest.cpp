// The vehicles built from parts: sized by their body, a pantograph only when electric, wheels
// that turn with the distance run, and lamps that glow only when the lights are on.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/desktop/gl/TrainModels.h"

namespace trainsim::desktop {
namespace {

// The box around the centres and half-sizes of the parts.
struct Extent {
    // The corners start inside out, so the first part replaces both; an empty list would leave lo
    // above hi.
    glm::vec3 lo{1e9f};
    glm::vec3 hi{-1e9f};
};

// Grows one box over all parts, taking each as a unit shape centred on its origin and placed by
// its matrix.
Extent ExtentOf(const std::vector<Part>& parts) {
    Extent e;
    for (const Part& part : parts) {
        // A unit shape's corners carried by the part's matrix: half of each row's reach.
        const glm::vec3 centre(part.local[3]);
        glm::vec3 half(0.0f);
        for (int axis = 0; axis < 3; ++axis) {
            // Absolute values let turned parts count at their full reach: a part 4 long on x,
            // turned a quarter about y, has a first column of (0, 0, ±4) and adds 2 to half.z.
            half += 0.5f * glm::abs(glm::vec3(part.local[axis]));
        }
        e.lo = glm::min(e.lo, centre - half);
        e.hi = glm::max(e.hi, centre + half);
    }
    return e;
}

const VehicleSize kBody{3.0f, 15.0f, 3.9f, 0.0f};

TEST(TrainModels, EveryBuildKeepsToItsBodysLengthAndStandsOnTheRails) {
    for (const NoseKind nose :
         {NoseKind::Streamlined, NoseKind::Flat, NoseKind::Hood, NoseKind::Railcar}) {
        TrainLook look;
        look.nose = nose;
        const Extent e = ExtentOf(LocomotiveParts(look, kBody, {}));
        EXPECT_NEAR(e.lo.y, 0.0f, 0.05f) << "wheels on the rail top";
        EXPECT_LT(e.hi.z, 0.5f * kBody.length + 1.0f) << "couplers at most beyond the body";
        // With the check above, this holds the front end to a band from 0.1 short of half the
        // body's length to 1.0 past it.
        EXPECT_GT(e.hi.z, 0.5f * kBody.length - 0.1f);
        EXPECT_LT(e.hi.x, 0.5f * kBody.width + 0.2f);
    }
}

TEST(TrainModels, OnlyAnElectricTrainReachesUpToTheWire) {
    TrainLook look;
    look.electric = false;
    const float plain = ExtentOf(LocomotiveParts(look, kBody, {})).hi.y;
    // Nothing but this flag changes between the two measurements, so the difference in height
    // comes from it alone.
    look.electric = true;
    const float electric = ExtentOf(LocomotiveParts(look, kBody, {})).hi.y;
    EXPECT_LT(plain, kBody.top + 0.5f);
    EXPECT_GT(electric, kBody.top + 1.5f);
}

TEST(TrainModels, WheelsTurnOnceForEachRoundOfTheirRim) {
    // The rim of a wheel 0.9 across, about 2.83 round. A quarter of that, some 0.71 metres, turns
    // it by 90 degrees; 2.25 rounds must also give 90, as whole turns are dropped.
    const float rim = 3.14159265f * 0.9f;
    struct Case {
        float metres;
        float degrees;
    };
    for (const Case c : {Case{0.0f, 0.0f}, Case{0.25f * rim, 90.0f}, Case{0.5f * rim, 180.0f},
                         Case{2.25f * rim, 90.0f}}) {
        EXPECT_NEAR(WheelTurn(c.metres), c.degrees, 0.5f) << c.metres;
    }
}

TEST(TrainModels, LampsGlowOnlyWithTheLightsOn) {
    const auto glowing = [](bool on) {
        // Only the second value of the state varies, so the wheels stay at distance zero in both
        // counts.
        const auto parts = LocomotiveParts(TrainLook{}, kBody, {0.0f, on});
        return std::count_if(parts.begin(), parts.end(),
                             [](const Part& p) { return p.glow > 0.0f; });
    };
    EXPECT_EQ(glowing(false), 0);
    EXPECT_GE(glowing(true), 2);
}

TEST(TrainModels, AWagonIsAVanOrACoachAsTheLookSays) {
    TrainLook look;
    look.wagons = WagonKind::Coach;
    const auto coach = WagonParts(look, kBody, {});
    look.wagons = WagonKind::Van;
    const auto van = WagonParts(look, kBody, {});
    const auto glass = [](const std::vector<Part>& parts) {
        return std::count_if(parts.begin(), parts.end(), [](const Part& p) {
            // Parts carry no mark for glass, so it is told by colour: dark in red and clearly
            // bluer than red. Any other part painted that way would be counted too and upset the
            // van's zero.
            return p.colour.b > p.colour.r + 0.05f && p.colour.r < 0.2f;
        });
    };
    EXPECT_GT(glass(coach), 0) << "a coach has windows";
    EXPECT_EQ(glass(van), 0) << "a van has none";
}

}  // namespace
}  // namespace trainsim::desktop
