// Reads and writes the settings save file's JSON, refusing anything that is not exactly ours.
#include "platform/prefs/PrefsFormat.h"

#include <bit>
#include <cmath>
#include <limits>

#include "platform/runtime/JsonReader.h"

namespace trainsim {

namespace {

constexpr int kVersion = 1;
// Our own files nest three deep; the limit stops a hostile one before it costs memory.
constexpr std::size_t kMaxDepth = 16;
constexpr const char* kIntTag = "int";
constexpr const char* kFloatTag = "float";
constexpr const char* kStringTag = "string";

using Json = nlohmann::json;

// Reads one {"<type>": value} entry, or says why it is not one.
Result<PrefValue> ParseEntry(const Json& entry) {
    if (!entry.is_object() || entry.size() != 1) {
        return Failure{"not an object with exactly one typed value"};
    }
    const auto only = entry.begin();
    const std::string& tag = only.key();
    const Json& value = only.value();
    if (tag == kIntTag) {
        if (!value.is_number_integer()) {
            return Failure{"int value is not an integer"};
        }
        // Compare in the wider type first: unsigned values beyond int64 must not wrap.
        constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
        constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
        if (value.is_number_unsigned()
                ? value.get<std::uint64_t>() > std::uint64_t{kMax}
                : (value.get<std::int64_t>() < kMin || value.get<std::int64_t>() > kMax)) {
            return Failure{"int value is outside the 32-bit range"};
        }
        return static_cast<std::int32_t>(value.get<std::int64_t>());
    }
    if (tag == kFloatTag) {
        if (!value.is_number()) {
            return Failure{"float value is not a number"};
        }
        const double number = value.get<double>();
        if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
            return Failure{"float value is outside the float range"};
        }
        // Our own files hold the exact double of a float, so this cast is exact for them.
        return static_cast<float>(number);
    }
    if (tag == kStringTag) {
        if (!value.is_string()) {
            return Failure{"string value is not a string"};
        }
        return value.get<std::string>();
    }
    return Failure{"unknown type '" + tag + "'"};
}

}  // namespace

nlohmann::json PrefToJson(const PrefValue& value) {
    return std::visit([](const auto& v) { return Json(v); }, value);
}

std::string SerializePrefs(const PrefMap& prefs) {
    Json keys = Json::object();
    for (const auto& [key, value] : prefs) {
        const char* tag = std::holds_alternative<std::int32_t>(value) ? kIntTag
                          : std::holds_alternative<float>(value)      ? kFloatTag
                                                                      : kStringTag;
        // A float is held as its exact double, and nlohmann prints doubles with enough digits
        // to read back the same bits.
        keys[key] = Json::object({{tag, PrefToJson(value)}});
    }
    const Json document = {{"version", kVersion}, {"keys", std::move(keys)}};
    return document.dump(2) + "\n";
}

Result<PrefMap> ParsePrefs(std::string_view text) {
    if (text.empty()) {
        return Failure{"at /: the file is empty"};
    }
    ParsedJson parsed = ParseJson(text, kMaxDepth);
    if (!parsed) {
        return Failure{"at " + (parsed.problem->where.empty() ? "/" : parsed.problem->where) +
                       ": " + parsed.problem->reason};
    }
    const Json& document = parsed.value;
    if (!document.is_object()) {
        return Failure{"at /: the top level is not an object"};
    }
    for (const auto& [name, member] : document.items()) {
        if (name != "version" && name != "keys") {
            return Failure{"at /" + name + ": an unexpected top-level member"};
        }
    }
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer() ||
        version->get<std::int64_t>() != kVersion) {
        return Failure{"at /version: missing or unsupported version"};
    }
    const auto keys = document.find("keys");
    if (keys == document.end() || !keys->is_object()) {
        return Failure{"at /keys: missing \"keys\" object"};
    }
    PrefMap prefs;
    for (const auto& [key, entry] : keys->items()) {
        Result<PrefValue> value = ParseEntry(entry);
        if (!value) {
            return Failure{"at /keys/" + key + ": " + value.error()};
        }
        prefs.emplace(key, std::move(value).value());
    }
    return prefs;
}

bool IsStorableText(const std::string& text) {
    // Ask the same serializer that will write the file, so the answer can never disagree.
    try {
        static_cast<void>(Json(text).dump());
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

bool SamePref(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const float* fa = std::get_if<float>(&a)) {
        return std::bit_cast<std::uint32_t>(*fa) ==
               std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

}  // namespace trainsim
