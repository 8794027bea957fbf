// The number patterns the game's labels use: whole numbers rounded half away from zero with a
// minimum of digits ("00", "0"), and the general format of a speed limit (80, 55.5).
#pragma once

#include <string>

namespace trainsim {

// Rounded to the nearest whole number, halves away from zero, padded with zeros to `digits`.
std::string FormatWhole(double value, int digits);

// Up to 7 significant digits, no trailing zeros, no grouping; large and tiny numbers in
// exponent form ("1E+07", "1E-05").
std::string FormatGeneral(float value);

}  // namespace trainsim
