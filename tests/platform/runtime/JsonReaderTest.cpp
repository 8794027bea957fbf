// The JSON reader refuses, with a place and a reason, what the library alone would accept or
// would build at great cost: a key given twice, nesting beyond the limit.
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/JsonReader.h"

namespace trainsim {
namespace {

TEST(JsonReader, ReadsWhatIsWithinItsLimits) {
    const ParsedJson parsed = ParseJson(R"({"a": [1, 2.5, "x", null, true], "b": {"c": {}}})", 3);
    ASSERT_TRUE(parsed) << parsed.problem->reason;
    EXPECT_EQ(parsed.value,
              nlohmann::json::parse(R"({"a": [1, 2.5, "x", null, true], "b": {"c": {}}})"));
    EXPECT_EQ(ParseJson("7", 0).value, 7);  // a bare value opens nothing
}

TEST(JsonReader, RefusesWithThePlaceAndTheReason) {
    const struct {
        const char* name;
        std::string text;
        std::size_t depth;
        const char* where;
        const char* reason;
    } cases[] = {
        {"duplicate at the top", R"({"a": 1, "a": 2})", 4, "/a", "the key \"a\" appears twice"},
        {"duplicate deep", R"({"k": [0, {"x": {}, "x": 1}]})", 4, "/k/1/x",
         "the key \"x\" appears twice"},
        {"one level too deep", "[[[[]]]]", 3, "/0/0", "nested deeper than 3 levels"},
        {"deep inside an object", R"({"a": {"b": [[]]}})", 3, "/a/b",
         "nested deeper than 3 levels"},
        {"unbalanced", std::string(100000, '['), 16, "/0/0/0/0/0/0/0/0/...",
         "nested deeper than 16 levels"},
        {"syntax", "{\n\"a\": }", 4, "",
         "not valid JSON: line 2, column 6: syntax error while parsing value - unexpected '}'"},
        {"trailing text", "{} x", 4, "", "not valid JSON: line 1, column 4: syntax error"},
    };
    for (const auto& c : cases) {
        const ParsedJson parsed = ParseJson(c.text, c.depth);
        ASSERT_FALSE(parsed) << c.name;
        EXPECT_EQ(parsed.problem->where, c.where) << c.name;
        EXPECT_EQ(parsed.problem->reason.rfind(c.reason, 0), 0u)
            << c.name << ": " << parsed.problem->reason;
    }
    EXPECT_TRUE(ParseJson("[[[]]]", 3)) << "exactly at the limit";
}

}  // namespace
}  // namespace trainsim
