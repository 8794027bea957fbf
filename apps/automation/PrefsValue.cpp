#include "apps/automation/PrefsValue.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/prefs/PrefsStore.h"

namespace trainsim::automation {

std::string PrefsValueProblem(const Json& value) {
    if (value.is_number_float()) {
        const double v = value.get<double>();
        return std::isfinite(v) && std::fabs(v) <= FLT_MAX
                   ? ""
                   : "the number " + Brief(value) + " does not fit in a float";
    }
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>() <=
                       static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                   ? ""
                   : "the integer " + Brief(value) + " does not fit in 32 bits";
    }
    if (value.is_number_integer()) {
        const std::int64_t v = value.get<std::int64_t>();
        return v >= std::numeric_limits<std::int32_t>::min() &&
                       v <= std::numeric_limits<std::int32_t>::max()
                   ? ""
                   : "the integer " + Brief(value) + " does not fit in 32 bits";
    }
    if (value.is_string()) {
        return "";
    }
    return "a setting is an integer, a number with a decimal point or a string, got " +
           JsonTypeName(value);
}

Result<void> WritePref(PrefsStore& store, const std::string& key, const Json& value) {
    if (value.is_number_float()) {
        return store.SetFloat(key, static_cast<float>(value.get<double>()));
    }
    if (value.is_number_integer()) {
        return store.SetInt(key, static_cast<std::int32_t>(value.get<std::int64_t>()));
    }
    return store.SetString(key, value.get<std::string>());
}

Json ReadPref(const PrefsStore& store, const std::string& key) {
    const PrefValue* value = store.Find(key);
    return value == nullptr ? Json(nullptr) : PrefToJson(*value);
}

}  // namespace trainsim::automation
