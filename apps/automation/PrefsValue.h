// Settings values as scenarios write them: a number with a decimal point is a float, a whole
// number an int, a string a string; and what the store holds under a key, by the same rules.
#pragma once

#include <optional>
#include <string>

#include "apps/automation/JsonText.h"

namespace trainsim {
class PrefsStore;
}

namespace trainsim::automation {

// Why `value` cannot be a setting, or empty when it can.
std::string PrefsValueProblem(const Json& value);
// Writes `value` (already checked) under `key`; false when the store refuses it.
bool WritePref(PrefsStore& store, const std::string& key, const Json& value);
// The value under `key` with its type (1.0 stays a float), or null when absent.
Json ReadPref(const PrefsStore& store, const std::string& key);

}  // namespace trainsim::automation
