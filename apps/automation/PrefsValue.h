// Settings values as scenarios write them: a number with a decimal point is a float, a whole
// number an int, a string a string; and what the store holds under a key, by the same rules.
#pragma once

#include <optional>
#include <string>

#include "apps/automation/JsonText.h"
#include "platform/runtime/Result.h"

namespace trainsim {
class PrefsStore;
}

namespace trainsim::automation {

// Why `value` cannot be a setting, or empty when it can.
std::string PrefsValueProblem(const Json& value);
// Writes `value` (already checked) under `key`; fails with the store's reason for refusing it.
Result<void> WritePref(PrefsStore& store, const std::string& key, const Json& value);
// The value under `key` with its type (1.0 stays a float), or null when absent.
Json ReadPref(const PrefsStore& store, const std::string& key);

}  // namespace trainsim::automation
