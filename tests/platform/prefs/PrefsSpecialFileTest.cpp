// A save or backup that is not a regular file, or is far too large to be ours: the start never
// hangs or balloons, the good copy wins, and a special file is left where it is.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <string>

#include "PrefsTestSupport.h"

namespace trainsim::prefs_test {
namespace {

enum class Kind { Fifo, DevZero, Directory, Oversized };

struct SpecialCase {
    const char* name;
    Kind kind;
    bool onBackup;       ///< the backup is the odd one and the main file is damaged
    const char* reason;  ///< in the warning
};

void PrintTo(const SpecialCase& row, std::ostream* out) {
    *out << row.name;
}

class PrefsSpecialFileTest : public PrefsTest, public ::testing::WithParamInterface<SpecialCase> {
protected:
    void Make(Kind kind, const std::filesystem::path& file) {
        switch (kind) {
            case Kind::Fifo:
                ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
                break;
            case Kind::DevZero:
                std::filesystem::create_symlink("/dev/zero", file);
                break;
            case Kind::Directory:
                std::filesystem::create_directory(file);
                break;
            case Kind::Oversized:
                // A well-formed save, padded past the limit: the size alone refuses it.
                WriteText(file, R"({"version":1,"keys":{}})" + std::string((1 << 20) + 1, ' '));
                break;
        }
    }
    void SaveLevel(int level) {
        auto store = MakeStore();
        store->Load();
        ASSERT_TRUE(store->SetInt("Level", level));
        ASSERT_TRUE(store->Save());
    }
};

TEST_P(PrefsSpecialFileTest, TheStartTakesTheUsableCopyWithoutHanging) {
    const SpecialCase& row = GetParam();
    SaveLevel(4);
    const std::filesystem::path odd = row.onBackup ? BackupFile() : PrefsFile();
    std::filesystem::remove(odd);
    Make(row.kind, odd);
    if (row.onBackup) {
        WriteText(PrefsFile(), "garbage");
    }

    // A hang is the failure being probed: the alarm ends the child long before a person
    // would notice, and the parent sees it killed rather than exited.
    EXPECT_EXIT(
        {
            ::alarm(1);
            auto store = MakeStore();
            store->Load();
            const int expected = row.onBackup ? -1 : 4;
            const auto warnings = log_.At(LogLevel::Warning);
            const bool named = warnings.size() == 1 &&
                               warnings[0].find(row.reason) != std::string::npos &&
                               warnings[0].find(odd.string()) != std::string::npos;
            std::_Exit(store->GetInt("Level", -1) == expected && named ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");

    auto store = MakeStore();
    store->Load();
    EXPECT_EQ(store->GetInt("Level", -1), row.onBackup ? -1 : 4);
    // Only a regular file is ours to keep by the damaged name; a FIFO or a link stays put
    // until the next save replaces the name with a real file.
    const bool regular = row.kind == Kind::Oversized;
    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(odd)), !regular);
    if (row.kind == Kind::Directory) {
        return;  // a save cannot rename over a directory: the failing-disk path, tested apart
    }
    ASSERT_TRUE(store->SetInt("Level", 5));
    ASSERT_TRUE(store->Save());
    LogRecorder reloadLog;
    EXPECT_EQ(Reload(reloadLog)->GetInt("Level"), 5);
    EXPECT_TRUE(reloadLog.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PrefsSpecialFileTest,
    ::testing::Values(
        SpecialCase{"fifo_as_save", Kind::Fifo, false, "is a FIFO, not a file"},
        SpecialCase{"dev_zero_link_as_save", Kind::DevZero, false, "is a device, not a file"},
        SpecialCase{"directory_as_save", Kind::Directory, false, "is a directory, not a file"},
        SpecialCase{"oversized_save", Kind::Oversized, false, "is larger than 1 MiB"},
        SpecialCase{"fifo_as_backup", Kind::Fifo, true, "is a FIFO, not a file"},
        SpecialCase{"dev_zero_link_as_backup", Kind::DevZero, true, "is a device, not a file"}),
    RowName{});

}  // namespace
}  // namespace trainsim::prefs_test
