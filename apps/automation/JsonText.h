// JSON paths and short JSON text for the messages a scenario run prints.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/runtime/FieldCodec.h"

namespace trainsim::automation {

using Json = nlohmann::json;

// "/steps/3" + "until" -> "/steps/3/until", escaping '~' and '/' as JSON pointers do.
std::string ChildPath(const std::string& where, std::string_view key);
std::string ChildPath(const std::string& where, std::size_t index);

// Compact JSON for messages, cut to `limit` characters; never throws on bad UTF-8.
std::string Brief(const Json& value, std::size_t limit = 160);
// A name in double quotes, as messages show names: "Game/Menu".
std::string Quoted(std::string_view text);
// A text as JSON writes it, escapes and all, cut short when long.
std::string QuotedJson(const std::string& text);
// The whole value as one line, as the trace writes it.
std::string Dump(const Json& value);

// "a number", "a string", ... for "expected X, got Y": the loader's own wording.
using trainsim::JsonTypeName;

}  // namespace trainsim::automation
