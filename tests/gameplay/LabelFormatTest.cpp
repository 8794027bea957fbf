// The number patterns of the gameplay labels: countdown, speed readout, speed limit.
#include <gtest/gtest.h>

#include "gameplay/NumberFormat.h"
#include "gameplay/TimerScript.h"
#include "gameplay/TrainSpeedMonitor.h"

namespace trainsim {
namespace {

// Minutes are taken first and the remainder is rounded on its own, with no carry back into the
// minutes: 125.3 s is 2 minutes and 5.3 s, shown as 02:05. The minutes are padded to two digits
// but may grow beyond them, so 6000 s reads 100:00.
TEST(CountdownLabel, MinutesAndSecondsRoundHalfAwayFromZero) {
    struct Case {
        float seconds;
        const char* label;
    };
    // Seconds are rounded, not truncated: 59.7 s left shows 00:60.
    for (const Case c : {Case{59.7f, "Time Left: 00:60"}, Case{125.3f, "Time Left: 02:05"},
                         Case{90.0f - 1.0f / 60.0f, "Time Left: 01:30"},
                         Case{600.0f, "Time Left: 10:00"}, Case{9.9f, "Time Left: 00:10"},
                         Case{0.5f, "Time Left: 00:01"}, Case{0.49f, "Time Left: 00:00"},
                         Case{3599.4f, "Time Left: 59:59"}, Case{6000.0f, "Time Left: 100:00"}}) {
        EXPECT_EQ(TimerScript::Label(c.seconds), c.label) << c.seconds;
    }
}

// The speed arrives already in the unit shown; the unit only picks the suffix, so 62.5 with mph
// reads 63 MPH. The halves 0.5 and 62.5 pin rounding away from zero, since rounding to the even
// number would give 0 and 62.
TEST(SpeedLabel, WholeNumbersWithTheUnit) {
    struct Case {
        float speed;
        SpeedUnits unit;
        const char* label;
    };
    for (const Case c :
         {Case{79.6f, SpeedUnits::kph, "80 KPH"}, Case{0.0f, SpeedUnits::kph, "0 KPH"},
          Case{0.5f, SpeedUnits::kph, "1 KPH"}, Case{0.49f, SpeedUnits::mph, "0 MPH"},
          Case{62.5f, SpeedUnits::mph, "63 MPH"}, Case{120.2f, SpeedUnits::kph, "120 KPH"}}) {
        EXPECT_EQ(TrainSpeedMonitor::Label(c.speed, c.unit), c.label) << c.speed;
    }
}

// The digits are counted over the whole number, not after the point: 123.456789 keeps three before
// it and four after. Rounding can also raise the exponent, as 99999999 becomes 1E+08.
TEST(GeneralNumber, UpToSevenSignificantDigitsWithoutTrailingZeros) {
    struct Case {
        float value;
        const char* text;
    };
    for (const Case c :
         {// small and fractional
          Case{80.0f, "80"}, Case{55.5f, "55.5"}, Case{40.25f, "40.25"}, Case{0.0f, "0"},
          Case{0.1f, "0.1"}, Case{-12.5f, "-12.5"}, Case{0.0001f, "0.0001"},
          Case{2.0f / 3.0f, "0.6666667"},
          // seven digits still written out, rounded to seven
          Case{1234567.0f, "1234567"}, Case{9999999.0f, "9999999"}, Case{123.456789f, "123.4568"},
          // past seven digits, or below 0.0001: a capital E and two digits
          Case{10000000.0f, "1E+07"}, Case{12345678.0f, "1.234568E+07"}, Case{99999999.0f, "1E+08"},
          Case{-10000000.0f, "-1E+07"}, Case{1e20f, "1E+20"}, Case{0.00001f, "1E-05"},
          Case{0.000015f, "1.5E-05"}}) {
        EXPECT_EQ(FormatGeneral(c.value), c.text) << c.value;
    }
}

// The padding counts digits only, so the sign comes on top: -2.5 rounds away from zero to -3 and
// is padded to -03. The minimum never cuts a longer number.
TEST(WholeNumber, PadsToTheMinimumDigitsAndKeepsTheSign) {
    EXPECT_EQ(FormatWhole(5.0, 2), "05");
    EXPECT_EQ(FormatWhole(-2.5, 2), "-03");
    EXPECT_EQ(FormatWhole(123.0, 2), "123");
}

}  // namespace
}  // namespace trainsim
