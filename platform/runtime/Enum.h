// Enumerations whose names the data files and the trace use: TRAINSIM_ENUM declares the
// enumeration (values 0, 1, 2, ... in order) together with its names.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trainsim {

std::vector<std::string> SplitEnumNames(std::string_view list);

}  // namespace trainsim

#define TRAINSIM_ENUM(Name, ...)                                                                \
    enum class Name : std::int32_t { __VA_ARGS__ };                                             \
    inline std::span<const std::string> EnumNamesOf(Name) {                                     \
        static const std::vector<std::string> names = ::trainsim::SplitEnumNames(#__VA_ARGS__); \
        return names;                                                                           \
    }
