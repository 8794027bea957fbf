#include "platform/runtime/Enum.h"

namespace trainsim {

std::vector<std::string> SplitEnumNames(std::string_view list) {
    std::vector<std::string> names;
    std::string current;
    for (const char c : list) {
        if (c == ',') {
            names.push_back(current);
            current.clear();
        } else if (c != ' ' && c != '\n' && c != '\t') {
            current.push_back(c);
        }
    }
    if (!current.empty()) {
        names.push_back(current);
    }
    return names;
}

}  // namespace trainsim
