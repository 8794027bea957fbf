#include "apps/automation/JsonText.h"

namespace trainsim::automation {

std::string ChildPath(const std::string& where, std::string_view key) {
    std::string out = where + "/";
    for (const char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

std::string ChildPath(const std::string& where, std::size_t index) {
    return where + "/" + std::to_string(index);
}

std::string Dump(const Json& value) {
    // Game text may carry bad UTF-8 (a file name, say); the trace must still be written.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Brief(const Json& value, std::size_t limit) {
    std::string text = Dump(value);
    if (text.size() > limit) {
        text.resize(limit);
        text += "...";
    }
    return text;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string QuotedJson(const std::string& text) {
    return Brief(Json(text));
}

}  // namespace trainsim::automation
