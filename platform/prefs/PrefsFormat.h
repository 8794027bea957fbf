// The save file's JSON, with a type beside every value so ints and floats never get mixed up.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "platform/runtime/Result.h"

namespace trainsim {

using PrefValue = std::variant<std::int32_t, float, std::string>;
using PrefMap = std::map<std::string, PrefValue>;

// {"version":1,"keys":{"UnlockedLevel":{"int":3},"SoundLevel":{"float":0.20000000298023224},
//  "Name":{"string":"x"}}}, indented for a human reading it. Floats go out as the exact double
// of the float, so reading them back gives the same bits.
std::string SerializePrefs(const PrefMap& prefs);

// Strict: one bad entry rejects the whole file, since a file that is wrong in one place may
// well be wrong in others we cannot see. The failure says what was wrong first, as
// "at /json/path: reason".
Result<PrefMap> ParsePrefs(std::string_view text);

// The value as it appears in the file (and in the trace).
nlohmann::json PrefToJson(const PrefValue& value);

// True when the text survives the trip through the file: JSON strings must be valid UTF-8.
bool IsStorableText(const std::string& text);

// Same stored value, comparing floats by bits so that -0.0 and 0.0 count as different.
bool SamePref(const PrefValue& a, const PrefValue& b);

}  // namespace trainsim
