// Reads JSON text into a document, refusing on the way in what would cost memory or meaning:
// nesting beyond a limit stops the parse at once, and a key given twice is an error rather
// than a silent "last one wins".
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace trainsim {

// Where in the document the first problem is (a JSON pointer, "" for the document itself) and
// what it is, in words a designer or player can act on: a syntax error says line and column.
struct JsonProblem {
    std::string where;
    std::string reason;
};

struct ParsedJson {
    nlohmann::json value;
    std::optional<JsonProblem> problem;

    explicit operator bool() const { return !problem.has_value(); }
};

// At most `maxDepth` arrays and objects open at once. The limit holds while parsing, so a file
// of nothing but '[' costs no more memory than its depth allows.
ParsedJson ParseJson(std::string_view text, std::size_t maxDepth);

}  // namespace trainsim
