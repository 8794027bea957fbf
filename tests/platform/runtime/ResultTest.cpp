// Result: a call's value or the reason it failed, and a loud error when a caller reads the
// wrong half.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/runtime/Result.h"

namespace trainsim {
namespace {

using ::testing::HasSubstr;

// A small parser shaped like the game's callers: one reason per way of failing.
Result<int> ParseLevel(const std::string& text) {
    if (text.empty()) {
        return Failure{"the level is empty"};
    }
    if (text == "minus") {
        return Result<int>::Fail("a level is never negative");
    }
    return std::stoi(text);
}

Result<void> Save(bool diskFull) {
    if (diskFull) {
        return Failure{"no space left on device"};
    }
    return {};
}

TEST(ResultTest, SuccessHoldsTheValue) {
    const Result<int> level = ParseLevel("7");
    ASSERT_TRUE(level.ok());
    EXPECT_TRUE(static_cast<bool>(level));
    EXPECT_EQ(level.value(), 7);
    EXPECT_EQ(level.value_or(1), 7);
}

TEST(ResultTest, EitherWayOfFailingCarriesItsMessage) {
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case& c :
         {Case{"", "the level is empty"}, Case{"minus", "a level is never negative"}}) {
        SCOPED_TRACE(c.text);
        const Result<int> level = ParseLevel(c.text);
        EXPECT_FALSE(level.ok());
        EXPECT_FALSE(static_cast<bool>(level));
        EXPECT_EQ(level.error(), c.message);
        EXPECT_EQ(level.value_or(1), 1);
    }
}

TEST(ResultTest, ReadingTheValueOfAFailureThrowsNamingTheMessage) {
    Result<int> level = ParseLevel("");
    const Result<int>& constLevel = level;
    EXPECT_THAT([&] { static_cast<void>(level.value()); },
                ::testing::ThrowsMessage<BadResultAccess>(HasSubstr("the level is empty")));
    EXPECT_THROW(static_cast<void>(constLevel.value()), BadResultAccess);
    EXPECT_THROW(static_cast<void>(std::move(level).value()), BadResultAccess);
}

TEST(ResultTest, ReadingTheErrorOfASuccessThrows) {
    EXPECT_THROW(static_cast<void>(ParseLevel("3").error()), BadResultAccess);
    EXPECT_THROW(static_cast<void>(Save(false).error()), BadResultAccess);
}

TEST(ResultTest, VoidResultIsSuccessOrAMessage) {
    const Result<void> saved = Save(false);
    EXPECT_TRUE(saved.ok());
    EXPECT_NO_THROW(saved.value());
    EXPECT_TRUE(Result<void>::Ok().ok());

    const Result<void> full = Save(true);
    ASSERT_FALSE(full.ok());
    EXPECT_EQ(full.error(), "no space left on device");
    EXPECT_THAT([&] { full.value(); },
                ::testing::ThrowsMessage<BadResultAccess>(HasSubstr("no space left on device")));
    EXPECT_EQ(Result<void>::Fail("x").error(), "x");
}

// A string value and a string message must never be confused for one another.
TEST(ResultTest, StringValueIsNotAMessage) {
    const Result<std::string> name = std::string("Loading-Screen");
    ASSERT_TRUE(name.ok());
    EXPECT_EQ(name.value(), "Loading-Screen");

    const Result<std::string> missing = Failure{"no such resource"};
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "no such resource");
    EXPECT_EQ(missing.value_or("fallback"), "fallback");
}

// Values are moved in and out, never copied: a move-only value works.
TEST(ResultTest, MoveOnlyValueMovesOut) {
    Result<std::unique_ptr<int>> boxed = std::make_unique<int>(5);
    ASSERT_TRUE(boxed.ok());
    std::unique_ptr<int> taken = std::move(boxed).value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 5);

    Result<std::map<std::string, int>> table = std::map<std::string, int>{{"coins", 3}};
    table.value()["coins"] = 4;
    EXPECT_EQ(table.value().at("coins"), 4);
}

// What the compiler holds callers to: no failure from a bare string, and moves stay cheap.
static_assert(!std::is_convertible_v<std::string, Result<void>>);
static_assert(!std::is_convertible_v<const char*, Result<int>>);
static_assert(std::is_convertible_v<Failure, Result<int>>);
static_assert(std::is_convertible_v<Failure, Result<void>>);
static_assert(std::is_nothrow_move_constructible_v<Result<std::string>>);
static_assert(std::is_nothrow_move_constructible_v<Result<void>>);

}  // namespace
}  // namespace trainsim
