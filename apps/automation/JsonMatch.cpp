#include "apps/automation/JsonMatch.h"

#include <cfloat>
#include <cmath>

namespace trainsim::automation {

namespace {
bool NumbersEqual(const Json& a, const Json& b) {
    if (!a.is_number_float() && !b.is_number_float()) {
        return a == b;  // both integers: nlohmann compares signed and unsigned exactly
    }
    const double x = a.get<double>();
    const double y = b.get<double>();
    if (x == y) {
        return true;
    }
    // Fields are mostly single precision: 0.4 written in a scenario is 0.4f in the game.
    const auto fits = [](double v) { return std::isfinite(v) && std::fabs(v) <= FLT_MAX; };
    return fits(x) && fits(y) && static_cast<float>(x) == static_cast<float>(y);
}
}  // namespace

bool JsonEqual(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        return NumbersEqual(a, b);
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!JsonEqual(a[i], b[i])) {
                return false;
            }
        }
        return true;
    }
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) {
            return false;
        }
        for (const auto& [key, value] : a.items()) {
            const auto other = b.find(key);
            if (other == b.end() || !JsonEqual(value, *other)) {
                return false;
            }
        }
        return true;
    }
    return a == b;
}

}  // namespace trainsim::automation
