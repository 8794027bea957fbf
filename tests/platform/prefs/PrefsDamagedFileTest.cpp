// A save file that cannot be trusted is kept aside and play starts fresh; crash leftovers go.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <regex>
#include <string>

#include "PrefsTestSupport.h"

namespace trainsim::prefs_test {
namespace {

using namespace std::string_literals;
using Step = FaultyFileOps::Step;

// Puts a save file that must be refused, or one that cannot be read or moved, in front of the
// settings store and checks three results together: the values the store then answers, the lines
// it logs and the files left in the directory. One parameterized test takes a table of broken
// contents through the whole cycle of load, move aside, set, save and reload. The fixed tests
// after it cover the edges of that cycle, such as taken names, a failed rename and leftovers of a
// crash. Files have to be in place before Load, since that is the call that reads, moves and
// cleans up.
struct DamageCase {
    const char* name;
    // A std::string and not a char pointer, because binary_garbage holds zero bytes: the s suffix
    // on its literal keeps the full length, where a C string would end at the first zero.
    std::string contents;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name when a test fails,
// instead of a dump of the object's bytes.
void PrintTo(const DamageCase& row, std::ostream* out) {
    *out << row.name;
}

class PrefsDamagedFileTest : public PrefsTest, public ::testing::WithParamInterface<DamageCase> {
protected:
    // The exact name can be built here because the test options give the store the same fixed
    // kTimestamp. The suffix is for the numbered copies, such as "-1".
    std::filesystem::path Aside(const std::string& suffix = "") const {
        return dir_.path() / ("prefs.json.damaged-"s + kTimestamp + suffix);
    }
};

TEST_P(PrefsDamagedFileTest, IsMovedAsideAndPlayStartsFromDefaults) {
    const std::string& contents = GetParam().contents;
    WriteText(PrefsFile(), contents);
    auto store = MakeStore();
    store->Load();

    EXPECT_FALSE(std::filesystem::exists(PrefsFile()));
    ASSERT_TRUE(std::filesystem::exists(Aside()));
    EXPECT_EQ(ReadText(Aside()), contents) << "kept byte for byte";
    const auto warnings = log_.At(LogLevel::Warning);
    // Stops the test here if there is no warning, since the next lines index into the list.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(PrefsFile().string()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(Aside().string()), std::string::npos) << warnings[0];
    // Counts lines of every level, so the one warning is also the only thing logged.
    EXPECT_EQ(log_.lines.size(), 1u);

    EXPECT_FALSE(store->HasKey("Level"));
    EXPECT_FALSE(store->HasKey("Name"));
    // The default -1 differs from the 3 that many rows hold for Level, so a value that leaked out
    // of the refused file would show.
    EXPECT_EQ(store->GetInt("Level", -1), -1);
    // Falling back to defaults does not count as a change; only the SetInt below gives the store
    // something to save.
    EXPECT_FALSE(store->Dirty());

    // The game carries on and saves a good file in its place.
    ASSERT_TRUE(store->SetInt("Level", 1));
    ASSERT_TRUE(store->Save());
    LogRecorder reloadLog;
    EXPECT_EQ(Reload(reloadLog)->GetInt("Level"), 1);
    EXPECT_TRUE(reloadLog.lines.empty());
    EXPECT_EQ(ReadText(Aside()), contents);
}

// Rows run from text that is not JSON, through JSON of the wrong shape, to single values of the
// wrong type or size. 2147483648 and -2147483649 lie one step outside the 32-bit range,
// 18446744073709551615 would turn into -1 if cut to 32 bits, 1e39 fits a double but no float, and
// 1e400 fits neither. The last row has a good Name beside a bad Level; the test wants both gone,
// so a file is refused as a whole.
INSTANTIATE_TEST_SUITE_P(
    Damage, PrefsDamagedFileTest,
    ::testing::Values(
        DamageCase{"empty", ""},
        DamageCase{"binary_garbage", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe"s},
        DamageCase{"truncated", R"({"version":1,"keys":{"Level":{"int":3},"Name":{"str)"},
        DamageCase{"only_whitespace", "  \n\t "},
        DamageCase{"trailing_garbage", R"({"version":1,"keys":{"Level":{"int":3}}} xyz)"},
        DamageCase{"not_an_object", R"([{"Level":{"int":3}}])"},
        DamageCase{"no_version", R"({"keys":{"Level":{"int":3}}})"},
        DamageCase{"newer_version", R"({"version":2,"keys":{"Level":{"int":3}}})"},
        DamageCase{"unknown_member", R"({"version":1,"keys":{},"Level":{"int":3}})"},
        DamageCase{"keys_not_an_object", R"({"version":1,"keys":[["Level",3]]})"},
        DamageCase{"untyped_value", R"({"version":1,"keys":{"Level":3}})"},
        DamageCase{"unknown_type", R"({"version":1,"keys":{"Level":{"bool":true}}})"},
        DamageCase{"two_types", R"({"version":1,"keys":{"Level":{"int":3,"float":3.0}}})"},
        DamageCase{"int_as_string", R"({"version":1,"keys":{"Level":{"int":"3"}}})"},
        DamageCase{"int_with_fraction", R"({"version":1,"keys":{"Level":{"int":3.5}}})"},
        DamageCase{"float_as_string", R"({"version":1,"keys":{"Level":{"float":"0.5"}}})"},
        DamageCase{"string_as_number", R"({"version":1,"keys":{"Name":{"string":7}}})"},
        DamageCase{"int_above_range", R"({"version":1,"keys":{"Level":{"int":2147483648}}})"},
        DamageCase{"int_below_range", R"({"version":1,"keys":{"Level":{"int":-2147483649}}})"},
        DamageCase{"int_far_above_range",
                   R"({"version":1,"keys":{"Level":{"int":18446744073709551615}}})"},
        DamageCase{"float_above_range", R"({"version":1,"keys":{"Level":{"float":1e39}}})"},
        DamageCase{"number_beyond_double", R"({"version":1,"keys":{"Level":{"float":1e400}}})"},
        DamageCase{"invalid_utf8", "{\"version\":1,\"keys\":{\"Name\":{\"string\":\"\xff\"}}}"},
        DamageCase{"one_bad_entry_among_good",
                   R"({"version":1,"keys":{"Name":{"string":"ok"},"Level":{"int":"x"}}})"}),
    RowName());

// Borrows Aside from the parameterized fixture. Tests here use TEST_F and run once without a row,
// so they must not call GetParam.
class PrefsLoadTest : public PrefsDamagedFileTest {};

TEST_F(PrefsLoadTest, MissingFileIsAFreshInstall) {
    auto store = MakeStore();
    store->Load();
    EXPECT_TRUE(log_.lines.empty());
    EXPECT_FALSE(store->Dirty());
    EXPECT_FALSE(store->HasKey("Level"));
    EXPECT_TRUE(FilesIn(dir_.path()).empty()) << "loading writes nothing";
}

// The last values still inside the range, each one step from the int_above_range and
// int_below_range rows.
TEST_F(PrefsLoadTest, IntRangeEdgesAreNotDamage) {
    WriteText(PrefsFile(),
              R"({"version":1,"keys":{"Lo":{"int":-2147483648},"Hi":{"int":2147483647}}})");
    auto store = MakeStore();
    store->Load();
    EXPECT_TRUE(log_.lines.empty());
    // Written as a subtraction because 2147483648 does not fit an int, so the plain negative
    // literal would have a wider type.
    EXPECT_EQ(store->GetInt("Lo"), -2147483647 - 1);
    EXPECT_EQ(store->GetInt("Hi"), 2147483647);
}

// Earlier damaged copies are the player's too; never overwrite them.
TEST_F(PrefsLoadTest, DamagedCopyNeverOverwritesAnEarlierOne) {
    // The plain name and the first numbered one are both taken, so the store has to count on to
    // "-2".
    WriteText(Aside(), "first");
    WriteText(Aside("-1"), "second");
    WriteText(PrefsFile(), "third");
    auto store = MakeStore();
    store->Load();
    EXPECT_EQ(ReadText(Aside()), "first");
    EXPECT_EQ(ReadText(Aside("-1")), "second");
    EXPECT_EQ(ReadText(Aside("-2")), "third");
    ASSERT_EQ(log_.At(LogLevel::Warning).size(), 1u);
    EXPECT_NE(log_.At(LogLevel::Warning)[0].find(Aside("-2").string()), std::string::npos);
}

TEST_F(PrefsLoadTest, DefaultTimestampIsUtcInTheDamagedCopysName) {
    WriteText(PrefsFile(), "garbage");
    PrefsStore::Options options = StoreOptions();
    // Without a timestamp function the store must make the time itself, so only the shape of the
    // name can be checked.
    options.timestamp = nullptr;
    PrefsStore store(options, log_.Fn());
    store.Load();
    const auto files = FilesIn(dir_.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0], std::regex(R"(prefs\.json\.damaged-\d{8}T\d{6}Z)")))
        << files[0];
}

TEST_F(PrefsLoadTest, UnreadableFileIsMovedAsideToo) {
    // The contents are valid, so the read error alone is what sends the file aside.
    WriteText(PrefsFile(), R"({"version":1,"keys":{"Level":{"int":3}}})");
    fs_->FailAt(Step::Read, EIO);
    auto store = MakeStore();
    store->Load();
    EXPECT_FALSE(store->HasKey("Level"));
    EXPECT_TRUE(std::filesystem::exists(Aside()));
    const auto warnings = log_.At(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(std::strerror(EIO)), std::string::npos) << warnings[0];
}

// If even the move fails the game still starts; the bad file is replaced by the next save.
TEST_F(PrefsLoadTest, DamagedFileThatCannotBeMovedStillStartsFromDefaults) {
    WriteText(PrefsFile(), "garbage");
    // The count of 1 spends the fault on the move aside; the renames of the save further down go
    // through.
    fs_->FailAt(Step::Rename, EROFS, 1);
    auto store = MakeStore();
    store->Load();
    EXPECT_FALSE(store->HasKey("Level"));
    ASSERT_EQ(log_.At(LogLevel::Warning).size(), 1u);
    EXPECT_EQ(ReadText(PrefsFile()), "garbage");

    ASSERT_TRUE(store->SetInt("Level", 2));
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(Reload(log_)->GetInt("Level"), 2);
}

// A save killed half-way leaves its temporary file behind; the next start removes it and
// nothing else.
TEST_F(PrefsLoadTest, RemovesTemporaryFilesOfACrashedSave) {
    WriteText(PrefsFile(), R"({"version":1,"keys":{"Level":{"int":3}}})");
    // Three leftovers that differ on purpose: one cut short, one empty and one from writing the
    // backup. The damaged copy and other.json are the bystanders that must survive.
    WriteText(dir_.path() / "prefs.json.tmp-4242-7", R"({"version":1,"ke)");
    WriteText(dir_.path() / "prefs.json.tmp-1-1", "");
    WriteText(dir_.path() / "prefs.json.bak.tmp-4242-8", R"({"version":1,"ke)");
    WriteText(Aside(), "kept");
    WriteText(dir_.path() / "other.json", "kept");
    auto store = MakeStore();
    store->Load();
    EXPECT_EQ(store->GetInt("Level"), 3);
    EXPECT_TRUE(log_.lines.empty());
    // Has to be in sorted order, because FilesIn sorts the names it returns.
    const std::vector<std::string> expected = {"other.json", "prefs.json",
                                               "prefs.json.damaged-"s + kTimestamp};
    EXPECT_EQ(FilesIn(dir_.path()), expected);
}

}  // namespace
}  // namespace trainsim::prefs_test
