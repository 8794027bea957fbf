// A SAX reader that builds the document itself, so it can stop at the first deep or repeated
// key instead of building the whole tree and walking it afterwards.
#include "platform/runtime/JsonReader.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace trainsim {

using Json = nlohmann::json;

namespace {

// "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." says the
// same as "syntax error ..." once we give the place ourselves; the library's id says nothing.
std::string PlainMessage(std::string message) {
    if (message.starts_with("[json.exception.")) {
        if (const std::size_t end = message.find("] "); end != std::string::npos) {
            message.erase(0, end + 2);
        }
    }
    if (message.starts_with("parse error")) {
        if (const std::size_t colon = message.find(": "); colon != std::string::npos) {
            message.erase(0, colon + 2);
        }
    }
    return message;
}

std::string LineAndColumn(std::string_view text, std::size_t position) {
    // The parser counts the character it stopped on; point at it, not past it.
    const std::size_t end = std::min(position > 0 ? position - 1 : 0, text.size());
    const std::string_view before = text.substr(0, end);
    const std::size_t line =
        1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lastBreak = before.rfind('\n');
    const std::size_t column = end - (lastBreak == std::string_view::npos ? 0 : lastBreak + 1) + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

class Builder {
public:
    Builder(std::string_view text, std::size_t maxDepth) : text_(text), maxDepth_(maxDepth) {}

    bool null() { return Value(nullptr); }
    bool boolean(bool value) { return Value(value); }
    bool number_integer(Json::number_integer_t value) { return Value(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Value(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& /*text*/) {
        return Value(value);
    }
    bool string(Json::string_t& value) { return Value(std::move(value)); }
    bool binary(Json::binary_t& /*value*/) { return Fail("", "binary data is not JSON text"); }

    bool start_object(std::size_t /*elements*/) { return Open(Json::object()); }
    bool start_array(std::size_t /*elements*/) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(Json::string_t& name) {
        Frame& frame = frames_.back();
        auto& members = frame.node->get_ref<Json::object_t&>();
        auto [it, inserted] = members.emplace(name, nullptr);
        if (!inserted) {
            return Fail(Path() + "/" + name, "the key \"" + name + "\" appears twice");
        }
        frame.key = std::move(name);
        frame.member = &it->second;
        return true;
    }

    bool parse_error(std::size_t position, const std::string& /*lastToken*/,
                     const nlohmann::detail::exception& error) {
        return Fail("", "not valid JSON: " + LineAndColumn(text_, position) + ": " +
                            PlainMessage(error.what()));
    }

    ParsedJson Finish(bool parsed) {
        ParsedJson out;
        if (!parsed || problem_) {
            out.problem = problem_ ? std::move(problem_) : JsonProblem{"", "not valid JSON"};
            return out;
        }
        out.value = std::move(root_);
        return out;
    }

private:
    struct Frame {
        Json* node = nullptr;
        Json* member = nullptr;  ///< an object's value for the key just read
        std::string key;
        std::size_t index = 0;  ///< an array's next element
    };

    // Places a value where the parser is: the document, the next array element, or the
    // member whose key came last.
    Json* Place(Json value) {
        if (frames_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Frame& frame = frames_.back();
        if (frame.node->is_array()) {
            ++frame.index;
            frame.node->push_back(std::move(value));
            return &frame.node->back();
        }
        *frame.member = std::move(value);
        return frame.member;
    }

    bool Value(Json value) {
        Place(std::move(value));
        return true;
    }

    bool Open(Json container) {
        if (frames_.size() >= maxDepth_) {
            return Fail(Path(), "nested deeper than " + std::to_string(maxDepth_) + " levels");
        }
        Json* node = Place(std::move(container));
        frames_.push_back({node, nullptr, {}, 0});
        return true;
    }

    bool Close() {
        frames_.pop_back();
        return true;
    }

    // The innermost open container, as a JSON pointer: each outer frame says how its child
    // was reached.
    std::string Path() const {
        // A path hundreds of levels long says no more than its start does.
        constexpr std::size_t kShownLevels = 8;
        std::string path;
        for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
            if (i == kShownLevels) {
                return path + "/...";
            }
            const Frame& frame = frames_[i];
            path += "/" + (frame.node->is_array() ? std::to_string(frame.index - 1) : frame.key);
        }
        return path;
    }

    bool Fail(std::string where, std::string reason) {
        if (!problem_) {
            problem_ = JsonProblem{std::move(where), std::move(reason)};
        }
        return false;
    }

    std::string_view text_;
    std::size_t maxDepth_;
    Json root_;
    std::vector<Frame> frames_;
    std::optional<JsonProblem> problem_;
};

}  // namespace

ParsedJson ParseJson(std::string_view text, std::size_t maxDepth) {
    Builder builder(text, maxDepth);
    const bool parsed = Json::sax_parse(text, &builder);
    return builder.Finish(parsed);
}

}  // namespace trainsim
