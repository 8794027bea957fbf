// What the game reads back: types, defaults, deletes and exact floats, also after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "PrefsTestSupport.h"

namespace trainsim::prefs_test {
namespace {

using namespace std::string_literals;

// Drives a PrefsStore through its public calls and checks what its getters return, both in the
// same store and in a second one that Reload builds from the saved file. A typical test goes
// MakeStore, Load, set or delete, Save, Reload. The directory, log and recording file system come
// from the fixture and are new for each test, so no state carries over. Setters return a result
// that tests false when a value is refused, and a refusal also leaves a warning in the log. Two
// parameterized fixtures repeat the float checks, one for exact bits and one for values that are
// not finite.
class PrefsValuesTest : public PrefsTest {};

TEST_F(PrefsValuesTest, WithoutADirectoryTheSettingsLiveInMemoryAndTouchNoFile) {
    PrefsStore::Options options = StoreOptions();
    options.directory.clear();
    // Built by hand because MakeStore takes no options and this test needs an empty directory.
    PrefsStore store(options, log_.Fn());
    store.Load();
    ASSERT_TRUE(store.SetInt("UnlockedLevel", 4));
    // The value set above is still unsaved here, so the calls below have something to write; an
    // empty event list then means they left the disk alone.
    store.Tick(5.0);
    EXPECT_TRUE(store.Save());
    store.Suspend();
    store.Quit();
    EXPECT_EQ(store.GetInt("UnlockedLevel"), 4);
    EXPECT_TRUE(fs_->events().empty()) << "no file read or written, not even in the current folder";
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(PrefsValuesTest, EachTypeSurvivesARestart) {
    const std::vector<std::pair<std::string, std::int32_t>> ints = {
        {"UnlockedLevel", 3},
        {"Zero", 0},
        {"Negative", -1},
        {"Min", std::numeric_limits<std::int32_t>::min()},
        {"Max", std::numeric_limits<std::int32_t>::max()},
    };
    // Strings that need escaping in JSON or hold several bytes per character. The s suffix gives
    // "a\0b" its full length of 3; as a plain literal it would end at the NUL and become "a".
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"Name", "Driver"},
        {"Empty", ""},
        {"Quotes", "say \"hi\" \\ back\nslash\ttab"},
        {"Unicode", "Zürich → 東京 🚆"},
        {"WithNul", "a\0b"s},
    };
    // Names the file format itself uses must still work as plain setting names.
    const std::vector<std::string> oddKeys = {"",        "keys", "version",       "int",
                                              "a\"b\\c", "ключ", "with\nnewline", "nul\0key"s};

    auto store = MakeStore();
    store->Load();
    for (const auto& [key, value] : ints) {
        ASSERT_TRUE(store->SetInt(key, value));
    }
    for (const auto& [key, value] : strings) {
        ASSERT_TRUE(store->SetString(key, value));
    }
    ASSERT_TRUE(store->SetFloat("SoundLevel", 0.2f));
    // Each key gets its own number, 100 to 107, so two names that ended up as one entry, say by
    // cutting "nul\0key" at its NUL, would show as a wrong value.
    for (std::size_t i = 0; i < oddKeys.size(); ++i) {
        ASSERT_TRUE(store->SetInt(oddKeys[i], static_cast<std::int32_t>(i) + 100));
    }
    ASSERT_TRUE(store->Save());

    // A recorder of its own keeps the load's messages apart from the first store's, so no lines
    // means the file was read without complaint.
    LogRecorder reloadLog;
    const auto reloaded = Reload(reloadLog);
    EXPECT_TRUE(reloadLog.lines.empty());
    for (const auto& [key, value] : ints) {
        // 42 is not in the table, so a lost key fails even for "Zero", where the usual default of
        // 0 would hide the loss. The string check uses "default" for the same reason with "Empty".
        EXPECT_EQ(reloaded->GetInt(key, 42), value) << key;
    }
    for (const auto& [key, value] : strings) {
        EXPECT_EQ(reloaded->GetString(key, "default"), value) << key;
    }
    // EXPECT_EQ compares floats exactly, so 0.2f has to come through the file's decimal text
    // without any rounding.
    EXPECT_EQ(reloaded->GetFloat("SoundLevel"), 0.2f);
    for (std::size_t i = 0; i < oddKeys.size(); ++i) {
        EXPECT_EQ(reloaded->GetInt(oddKeys[i]), static_cast<std::int32_t>(i) + 100)
            << ::testing::PrintToString(oddKeys[i]);
    }
}

TEST_F(PrefsValuesTest, AbsentKeysGiveTheDefault) {
    auto store = MakeStore();
    store->Load();
    EXPECT_FALSE(store->HasKey("Missing"));
    EXPECT_EQ(store->GetInt("Missing"), 0);
    EXPECT_EQ(store->GetInt("Missing", 7), 7);
    EXPECT_EQ(store->GetFloat("Missing"), 0.0f);
    EXPECT_EQ(store->GetFloat("Missing", 0.5f), 0.5f);
    EXPECT_EQ(store->GetString("Missing"), "");
    EXPECT_EQ(store->GetString("Missing", "none"), "none");
}

TEST_F(PrefsValuesTest, SettingAnotherTypeReplacesTheKey) {
    auto store = MakeStore();
    store->Load();
    ASSERT_TRUE(store->SetInt("Mode", 1));
    ASSERT_TRUE(store->SetString("Mode", "night"));
    EXPECT_EQ(store->GetString("Mode"), "night");
    ASSERT_TRUE(store->Save());
    // Reading the key from a new store shows that the file, too, holds the string in place of the
    // earlier int.
    EXPECT_EQ(Reload(log_)->GetString("Mode"), "night");
}

TEST_F(PrefsValuesTest, DeletesArePersisted) {
    auto store = MakeStore();
    store->Load();
    ASSERT_TRUE(store->SetInt("A", 1));
    ASSERT_TRUE(store->SetFloat("B", 2.0f));
    ASSERT_TRUE(store->SetString("C", "3"));
    ASSERT_TRUE(store->Save());

    // The key is gone from memory before any save; the Save further down has to carry the deletion
    // into the file.
    store->DeleteKey("A");
    EXPECT_FALSE(store->HasKey("A"));
    EXPECT_TRUE(store->HasKey("B"));
    ASSERT_TRUE(store->Save());
    {
        const auto reloaded = Reload(log_);
        EXPECT_FALSE(reloaded->HasKey("A"));
        EXPECT_TRUE(reloaded->HasKey("B"));
        EXPECT_TRUE(reloaded->HasKey("C"));
    }

    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("B"));
    EXPECT_FALSE(store->HasKey("C"));
    ASSERT_TRUE(store->Save());
    const auto reloaded = Reload(log_);
    EXPECT_FALSE(reloaded->HasKey("B"));
    EXPECT_FALSE(reloaded->HasKey("C"));
    // Both reloads log to log_ as well, so this covers the store and the two loads.
    EXPECT_TRUE(log_.lines.empty());
}

// The dirty flag follows real changes, not calls: neither deleting an unknown key nor clearing an
// empty store sets it.
TEST_F(PrefsValuesTest, DeletingWhatIsNotThereChangesNothing) {
    auto store = MakeStore();
    store->Load();
    store->DeleteKey("Nothing");
    store->DeleteAll();
    EXPECT_FALSE(store->Dirty());
}

// Re-setting a value the game already has (e.g. every frame from a slider) must not keep the
// disk busy; a different float with equal comparison (-0 vs 0) is still a change.
TEST_F(PrefsValuesTest, SettingTheSameValueIsNotAnUnsavedChange) {
    auto store = MakeStore();
    store->Load();
    ASSERT_TRUE(store->SetInt("I", 1));
    ASSERT_TRUE(store->SetFloat("F", 0.0f));
    ASSERT_TRUE(store->SetString("S", "x"));
    // The first round of sets leaves unsaved changes. Without this Save the Dirty check below
    // would fail whatever the repeated sets do.
    ASSERT_TRUE(store->Save());

    // A true result means the value was accepted, not that anything changed.
    ASSERT_TRUE(store->SetInt("I", 1));
    ASSERT_TRUE(store->SetFloat("F", 0.0f));
    ASSERT_TRUE(store->SetString("S", "x"));
    EXPECT_FALSE(store->Dirty());

    // The bits differ, 0x00000000 against 0x80000000, although == calls the two equal.
    ASSERT_TRUE(store->SetFloat("F", -0.0f));
    EXPECT_TRUE(store->Dirty());
}

// Joins the store fixture with a float parameter, so every value in the list runs with its own
// directory, log and file system.
class PrefsFloatBitsTest : public PrefsTest, public ::testing::WithParamInterface<float> {};

TEST_P(PrefsFloatBitsTest, ComesBackBitIdenticalAfterARestart) {
    const float value = GetParam();
    auto store = MakeStore();
    store->Load();
    ASSERT_TRUE(store->SetFloat("F", value));
    // Compared as bits because == would accept 0.0f where -0.0f was stored.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store->GetFloat("F")),
              std::bit_cast<std::uint32_t>(value));
    ASSERT_TRUE(store->Save());

    LogRecorder reloadLog;
    const auto reloaded = Reload(reloadLog);
    EXPECT_TRUE(reloadLog.lines.empty());
    // The default 1.0f is not among the tested values, so a key missing from the file cannot pass
    // as 0.0f.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(reloaded->GetFloat("F", 1.0f)),
              std::bit_cast<std::uint32_t>(value));
}

// The values sit at the edges of the format: FLT_TRUE_MIN, FLT_MIN / 3 and 1e-38f are subnormal,
// and nextafter gives the first float above 1. 16777217 is 2^24 + 1, which no float can hold, so
// the literal is already 16777216 before it is stored.
INSTANTIATE_TEST_SUITE_P(Floats, PrefsFloatBitsTest,
                         ::testing::Values(0.1f, 0.2f, 1.0f / 3.0f, 1e-38f, FLT_MIN, FLT_TRUE_MIN,
                                           FLT_MIN / 3.0f, -FLT_TRUE_MIN, 0.0f, -0.0f, FLT_MAX,
                                           -FLT_MAX, FLT_EPSILON, std::nextafter(1.0f, 2.0f),
                                           16777217.0f, 3.14159265f, -123456.789f));

class PrefsNonFiniteTest : public PrefsTest, public ::testing::WithParamInterface<float> {};

TEST_P(PrefsNonFiniteTest, IsRefusedAndKeepsTheOldValue) {
    // Declared before the store, whose callback refers to it; locals are destroyed in reverse
    // order, so the store goes first.
    std::vector<std::string> ops;
    auto store = MakeStore([&](const std::string& op, const std::string&, const nlohmann::json&) {
        ops.push_back(op);
    });
    store->Load();
    ASSERT_TRUE(store->SetFloat("Speed", 2.5f));
    ASSERT_TRUE(store->Save());
    // With the save done and the list emptied, Dirty and ops below reflect the refused calls
    // alone.
    ops.clear();

    const Result<void> refused = store->SetFloat("Speed", GetParam());
    ASSERT_FALSE(refused);
    EXPECT_FALSE(store->SetFloat("New", GetParam()));
    EXPECT_EQ(store->GetFloat("Speed"), 2.5f);
    EXPECT_FALSE(store->HasKey("New"));
    EXPECT_FALSE(store->Dirty());
    EXPECT_TRUE(ops.empty());
    const auto warnings = log_.At(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("Speed"), std::string::npos);
    EXPECT_EQ(warnings[0], refused.error()) << "the caller hears what the log says";
}

// JSON has no number for NaN or infinity, and nlohmann::json writes them as null, so such a value
// could not be read back from the file.
INSTANTIATE_TEST_SUITE_P(NonFinite, PrefsNonFiniteTest,
                         ::testing::Values(std::numeric_limits<float>::quiet_NaN(),
                                           -std::numeric_limits<float>::quiet_NaN(),
                                           std::numeric_limits<float>::signaling_NaN(),
                                           std::numeric_limits<float>::infinity(),
                                           -std::numeric_limits<float>::infinity()));

// JSON holds only UTF-8, so text that is not would come back changed; refuse it up front.
TEST_F(PrefsValuesTest, TextThatIsNotUtf8IsRefused) {
    auto store = MakeStore();
    store->Load();
    // In UTF-8 the byte 0xE9 opens a three-byte sequence, but the string ends right after it.
    const std::string bad = "caf\xe9";  // Latin-1, not UTF-8
    EXPECT_FALSE(store->SetString("Name", bad));
    EXPECT_FALSE(store->SetInt(bad, 1));
    EXPECT_FALSE(store->SetFloat(bad, 1.0f));
    EXPECT_FALSE(store->SetString(bad, "ok"));
    EXPECT_FALSE(store->HasKey("Name"));
    EXPECT_FALSE(store->HasKey(bad));
    EXPECT_FALSE(store->Dirty());
    // One warning per refused call: bad text once as a value and three times as a key.
    EXPECT_EQ(log_.At(LogLevel::Warning).size(), 4u);
    // The refusals leave the store usable: with nothing to write, Save still reports success.
    EXPECT_TRUE(store->Save());
}

TEST_F(PrefsValuesTest, ReportsEveryOperationForTheTrace) {
    using Op = std::tuple<std::string, std::string, nlohmann::json>;
    std::vector<Op> ops;
    auto store = MakeStore([&](const std::string& op, const std::string& key,
                               const nlohmann::json& value) { ops.emplace_back(op, key, value); });
    store->Load();
    ASSERT_TRUE(store->SetInt("Level", 3));
    ASSERT_TRUE(store->SetInt("Level", 3));  // unchanged, but the game did call it
    // 0.5 is exact in binary, so the float equals the double 0.5 in the expected list; 0.2f would
    // widen to about 0.200000003 and not match 0.2.
    ASSERT_TRUE(store->SetFloat("Volume", 0.5f));
    ASSERT_TRUE(store->SetString("Name", "Ann"));
    store->DeleteKey("Level");
    store->DeleteKey("Missing");
    store->DeleteAll();
    ASSERT_TRUE(store->Save());
    EXPECT_TRUE(store->Save());  // nothing left to write: no second save in the trace

    // Operations without a value report null, and those that concern no single key report an empty
    // one. Deleting a missing key is reported like any other delete.
    const std::vector<Op> expected = {
        {"set", "Level", 3},         {"set", "Level", 3},          {"set", "Volume", 0.5},
        {"set", "Name", "Ann"},      {"delete", "Level", nullptr}, {"delete", "Missing", nullptr},
        {"delete-all", "", nullptr}, {"save", "", nullptr},
    };
    EXPECT_EQ(ops, expected);
    // nlohmann::json treats 3 and 3.0 as equal, so the comparison above cannot tell an integer
    // from a float; these two checks do.
    EXPECT_TRUE(std::get<2>(ops[0]).is_number_integer());
    EXPECT_TRUE(std::get<2>(ops[2]).is_number_float());
}

TEST_F(PrefsValuesTest, SaveFileIsReadableJsonWithATypePerKey) {
    auto store = MakeStore();
    store->Load();
    ASSERT_TRUE(store->SetInt("UnlockedLevel", 3));
    // A whole number on purpose: written as 3 instead of 3.0 it would be parsed back as an
    // integer, which the last check of this test catches.
    ASSERT_TRUE(store->SetFloat("SoundLevel", 3.0f));
    ASSERT_TRUE(store->SetString("Name", "x"));
    ASSERT_TRUE(store->Save());

    const std::string text = ReadText(PrefsFile());
    EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 3) << "one line per entry";
    // nlohmann::json makes an object of a braced list whose items are all pairs starting with a
    // string, hence the extra braces around the entries. Object comparison ignores the order of
    // keys.
    const nlohmann::json expected = {
        {"version", 1},
        {"keys",
         {{"UnlockedLevel", {{"int", 3}}},
          {"SoundLevel", {{"float", 3.0}}},
          {"Name", {{"string", "x"}}}}},
    };
    const nlohmann::json saved = nlohmann::json::parse(text);
    EXPECT_EQ(saved, expected);
    EXPECT_TRUE(saved["keys"]["UnlockedLevel"]["int"].is_number_integer());
    EXPECT_TRUE(saved["keys"]["SoundLevel"]["float"].is_number_float());
}

}  // namespace
}  // namespace trainsim::prefs_test
