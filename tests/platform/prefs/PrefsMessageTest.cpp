// Every problem with the save file is said the way asset errors are: the file, the JSON path
// and the reason, in words; never a JSON library's exception id.
#include <gtest/gtest.h>

#include <string>

#include "PrefsTestSupport.h"

namespace trainsim::prefs_test {
namespace {

// Pins down the wording of the warnings for a save file that cannot be used. Each row of a table
// is written as the save file and loaded by a new store, and the single warning must start with
// the file, the JSON path and the reason. A second test makes the save and the backup both bad and
// looks for the backup's problem in the same warning.
class PrefsMessageTest : public PrefsTest {};

TEST_F(PrefsMessageTest, EachProblemNamesTheFileThePathAndTheReason) {
    const struct {
        const char* contents;
        const char* said;  ///< what follows "<file>: "
    } cases[] = {
        {"", "at /: the file is empty"},
        {"{\"version\": 1,\n \"keys\": {\"A\": {\"int\": 1}",
         "at /: not valid JSON: line 2, column "},
        {"[1]", "at /: the top level is not an object"},
        {R"({"version": 2, "keys": {}})", "at /version: missing or unsupported version"},
        {R"({"version": 1, "keys": {}, "extra": 0})", "at /extra: an unexpected top-level member"},
        {R"({"version": 1})", "at /keys: missing \"keys\" object"},
        {R"({"version": 1, "keys": {"A": {"int": "1"}}})",
         "at /keys/A: int value is not an integer"},
        {R"({"version": 1, "keys": {"A": {"int": 1}, "A": {"int": 2}}})",
         "at /keys/A: the key \"A\" appears twice"},
        {R"({"version": 1, "keys": {"A": [[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]}})",
         "at /keys/A/0/0/0/0/0/0/...: nested deeper than 16 levels"},
        {R"({"version": 1, "keys": {"A": {"float": 1e400}}})",
         "at /: not valid JSON: line 1, column 44: number overflow parsing '1e400'"},
    };
    // Rows give only the start of the message, so one may stop before a detail, as the truncated
    // row does at "column ". In the overflow row, column 44 is the last character of 1e400.
    for (const auto& c : cases) {
        // Leaves the save file as the only candidate, so a backup cannot add to the warning;
        // remove does nothing when there is none.
        std::filesystem::remove(BackupFile());
        WriteText(PrefsFile(), c.contents);
        // The recorder is shared by all rows, so without this the count below would include
        // earlier warnings.
        log_.lines.clear();
        MakeStore()->Load();
        const auto warnings = log_.At(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u) << c.contents;
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(warnings[0].rfind(PrefsFile().string() + ": " + c.said, 0), 0u) << warnings[0];
        EXPECT_EQ(warnings[0].find("[json."), std::string::npos) << warnings[0];
    }
}

TEST_F(PrefsMessageTest, ABadBackupIsSaidTheSameWay) {
    // An empty save is refused, which makes the store turn to the backup.
    WriteText(PrefsFile(), "");
    WriteText(BackupFile(), "[1]");
    MakeStore()->Load();
    const auto warnings = log_.At(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(BackupFile().string() + ": at /: the top level is not an object"),
              std::string::npos)
        << warnings[0];
}

}  // namespace
}  // namespace trainsim::prefs_test
