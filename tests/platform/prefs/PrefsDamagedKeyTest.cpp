// One key the game cannot use (another type than it reads, or a value its rule refuses) costs
// only that key: it takes the backup's value when that is usable, else the default, and one
// warning names it. The rest of the file stands.
#include <gtest/gtest.h>

#include <string>

#include "PrefsTestSupport.h"

namespace trainsim::prefs_test {
namespace {

struct KeyCase {
    const char* name;
    PrefValue onDisk;       ///< what the save holds for "Coins"
    PrefValue inBackup;     ///< what the backup holds for it
    std::int32_t expected;  ///< what GetInt("Coins", -1) answers
    const char* said;       ///< in the one warning
};

void PrintTo(const KeyCase& row, std::ostream* out) {
    *out << row.name;
}

class PrefsDamagedKeyTest : public PrefsTest, public ::testing::WithParamInterface<KeyCase> {
protected:
    static bool NotNegative(const PrefValue& value) {
        const auto* number = std::get_if<std::int32_t>(&value);
        return number != nullptr && *number >= 0;
    }
};

TEST_P(PrefsDamagedKeyTest, OnlyThatKeyIsRepaired) {
    const KeyCase& row = GetParam();
    WriteText(BackupFile(), SerializePrefs({{"Coins", row.inBackup}, {"Level", 3}}));
    WriteText(PrefsFile(), SerializePrefs({{"Coins", row.onDisk}, {"Level", 4}}));
    auto store = MakeStore();
    store->Require("Coins", NotNegative);
    store->Load();
    EXPECT_TRUE(log_.lines.empty()) << "the file itself is sound";

    EXPECT_EQ(store->GetInt("Coins", -1), row.expected);
    EXPECT_EQ(store->GetInt("Coins", -1), row.expected) << "repaired once, read as repaired";
    EXPECT_EQ(store->GetInt("Level"), 4) << "the rest of the save stands";
    const auto warnings = log_.At(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind(PrefsFile().string() + ": at /keys/Coins: ", 0), 0u) << warnings[0];
    EXPECT_NE(warnings[0].find(row.said), std::string::npos) << warnings[0];

    // The repair is saved like any change: the next start reads it without a word.
    ASSERT_TRUE(store->Dirty());
    ASSERT_TRUE(store->Save());
    LogRecorder reloadLog;
    auto reloaded = Reload(reloadLog);
    reloaded->Require("Coins", NotNegative);
    EXPECT_EQ(reloaded->GetInt("Coins", -1), row.expected);
    EXPECT_TRUE(reloadLog.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PrefsDamagedKeyTest,
    ::testing::Values(KeyCase{"string_where_an_int_is_read", std::string("777"), 600, 600,
                              "holds a string where an int is read; took the backup's value 600"},
                      KeyCase{"float_where_an_int_is_read", 5.0f, 600, 600,
                              "holds a float where an int"},
                      KeyCase{"refused_by_its_rule", -50, 600, 600,
                              "holds -50, which the game cannot use; took the backup's value 600"},
                      KeyCase{"backup_of_the_wrong_type_too", std::string("777"),
                              std::string("600"), -1, "using the default"},
                      KeyCase{"backup_refused_too", -50, -7, -1, "using the default"}),
    RowName{});

// Without a rule, any value of the type read is the game's to judge.
TEST_F(PrefsDamagedKeyTest, AKeyWithoutARuleTakesAnyValueOfItsType) {
    WriteText(PrefsFile(), SerializePrefs({{"Coins", -50}}));
    auto store = MakeStore();
    store->Load();
    EXPECT_EQ(store->GetInt("Coins"), -50);
    EXPECT_TRUE(log_.lines.empty());
    EXPECT_FALSE(store->Dirty());
}

}  // namespace
}  // namespace trainsim::prefs_test
