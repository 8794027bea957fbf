// Every save is also written to a backup beside the file, and a start that finds the file
// missing or damaged plays on with the backup's settings instead of losing the progress.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>

#include "PrefsTestSupport.h"

namespace trainsim::prefs_test {
namespace {

using namespace std::string_literals;
using Step = FaultyFileOps::Step;

class PrefsBackupTest : public PrefsTest {
protected:
    // A player's progress, saved the way the game saves it.
    void SaveProgress() {
        auto store = MakeStore();
        store->Load();
        ASSERT_TRUE(store->SetInt("TotalCoinsEarned", 120));
        ASSERT_TRUE(store->SetInt("UnlockedLevel", 4));
        ASSERT_TRUE(store->Save());
        log_.lines.clear();
    }
    void ExpectProgress(PrefsStore& store) const {
        EXPECT_EQ(store.GetInt("TotalCoinsEarned"), 120);
        EXPECT_EQ(store.GetInt("UnlockedLevel"), 4);
    }
    std::filesystem::path Aside(const std::string& file) const {
        return dir_.path() / (file + ".damaged-" + kTimestamp);
    }
};

TEST_F(PrefsBackupTest, EverySaveLeavesTheSameSettingsInTheBackup) {
    SaveProgress();
    EXPECT_EQ(ReadText(BackupFile()), ReadText(PrefsFile()));

    auto store = MakeStore();
    store->Load();
    ASSERT_TRUE(store->SetInt("TotalCoinsEarned", 150));
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(ReadText(BackupFile()), ReadText(PrefsFile()));
    EXPECT_TRUE(log_.lines.empty());
}

// Nothing to recover: a good file is used as it is, whatever the backup holds.
TEST_F(PrefsBackupTest, AGoodFileIsUsedWithoutLookingAtTheBackup) {
    SaveProgress();
    WriteText(BackupFile(), "garbage");
    auto store = MakeStore();
    store->Load();
    ExpectProgress(*store);
    EXPECT_FALSE(store->Dirty());
    EXPECT_TRUE(log_.lines.empty());
    EXPECT_EQ(ReadText(BackupFile()), "garbage") << "replaced by the next save, not at start";
}

struct LostFile {
    const char* name;
    std::optional<std::string> contents;  ///< nullopt: the file is gone
};

void PrintTo(const LostFile& row, std::ostream* out) {
    *out << row.name;
}

class PrefsRecoveryTest : public PrefsBackupTest, public ::testing::WithParamInterface<LostFile> {};

TEST_P(PrefsRecoveryTest, TheBackupBringsTheProgressBack) {
    SaveProgress();
    const LostFile& damage = GetParam();
    if (damage.contents) {
        WriteText(PrefsFile(), *damage.contents);
    } else {
        std::filesystem::remove(PrefsFile());
    }

    auto store = MakeStore();
    store->Load();
    ExpectProgress(*store);
    const auto warnings = log_.At(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(log_.lines.size(), 1u);
    EXPECT_NE(warnings[0].find(BackupFile().string()), std::string::npos) << warnings[0];
    if (damage.contents) {
        EXPECT_EQ(ReadText(Aside("prefs.json")), *damage.contents) << "kept byte for byte";
        EXPECT_NE(warnings[0].find(Aside("prefs.json").string()), std::string::npos) << warnings[0];
    }

    // The file is written back by itself, so the next start is a quiet one.
    EXPECT_TRUE(store->Dirty());
    store->Tick(0.0);
    store->Tick(1.0);
    EXPECT_FALSE(store->Dirty());
    LogRecorder reloadLog;
    ExpectProgress(*Reload(reloadLog));
    EXPECT_TRUE(reloadLog.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Damage, PrefsRecoveryTest,
    ::testing::Values(LostFile{"missing", std::nullopt}, LostFile{"empty", ""},
                      LostFile{"truncated", R"({"version":1,"keys":{"TotalCoinsEarned":{"in)"},
                      LostFile{"garbage_bytes", "\x7f\x45LF\0\xff\xfe\x01"s},
                      LostFile{"wrong_shape", R"({"TotalCoinsEarned":120,"UnlockedLevel":4})"},
                      LostFile{"wrong_value_type",
                               R"({"version":1,"keys":{"TotalCoinsEarned":{"int":"120"}}})"}),
    RowName());

TEST_F(PrefsBackupTest, BothUnusableStartsFromDefaultsAndKeepsBoth) {
    WriteText(PrefsFile(), "garbage");
    WriteText(BackupFile(), R"({"version":1,"ke)");
    auto store = MakeStore();
    store->Load();
    EXPECT_FALSE(store->HasKey("TotalCoinsEarned"));
    EXPECT_FALSE(store->Dirty());
    const auto warnings = log_.At(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(log_.lines.size(), 1u);
    EXPECT_NE(warnings[0].find("default settings"), std::string::npos) << warnings[0];
    EXPECT_EQ(ReadText(Aside("prefs.json")), "garbage");
    EXPECT_EQ(ReadText(Aside("prefs.json.bak")), R"({"version":1,"ke)");
}

TEST_F(PrefsBackupTest, AFailedSaveLeavesTheBackupAtTheLastGoodSave) {
    SaveProgress();
    const std::string lastGood = ReadText(BackupFile());
    const std::size_t backupsBefore = fs_->Count(Step::Open, "prefs.json.bak");
    auto store = MakeStore();
    store->Load();
    ASSERT_TRUE(store->SetInt("TotalCoinsEarned", 500));
    fs_->FailAt(Step::Rename, EIO);
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(ReadText(BackupFile()), lastGood);
    EXPECT_EQ(fs_->Count(Step::Open, "prefs.json.bak"), backupsBefore)
        << "no backup of a failed save";
}

struct BackupFault {
    const char* name;
    Step step;
    int error;
};

void PrintTo(const BackupFault& row, std::ostream* out) {
    *out << row.name;
}

class PrefsBackupFaultTest : public PrefsBackupTest,
                             public ::testing::WithParamInterface<BackupFault> {};

// The backup is only a second copy: its disk refusing must not make a good save count as failed.
TEST_P(PrefsBackupFaultTest, TheSaveStillCountsAndTheFailureIsSaidOnce) {
    SaveProgress();
    const std::string lastGood = ReadText(BackupFile());
    fs_->OnlyFor("prefs.json.bak");
    fs_->FailAt(GetParam().step, GetParam().error);

    auto store = MakeStore();
    store->Load();
    for (int coins = 200; coins < 205; ++coins) {
        ASSERT_TRUE(store->SetInt("TotalCoinsEarned", coins));
        EXPECT_TRUE(store->Save());
    }
    EXPECT_FALSE(store->Dirty());
    EXPECT_FALSE(store->InMemoryOnly());
    const auto warnings = log_.At(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(std::strerror(GetParam().error)), std::string::npos) << warnings[0];
    EXPECT_EQ(ReadText(BackupFile()), lastGood);
    EXPECT_TRUE(TempFilesIn(dir_.path(), "prefs.json.bak").empty());
    LogRecorder reloadLog;
    EXPECT_EQ(Reload(reloadLog)->GetInt("TotalCoinsEarned"), 204);
    EXPECT_TRUE(reloadLog.lines.empty());

    fs_->Heal();
    ASSERT_TRUE(store->SetInt("TotalCoinsEarned", 300));
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(ReadText(BackupFile()), ReadText(PrefsFile()));
    EXPECT_EQ(log_.At(LogLevel::Warning).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EachStep, PrefsBackupFaultTest,
                         ::testing::Values(BackupFault{"open", Step::Open, EACCES},
                                           BackupFault{"write", Step::Write, ENOSPC},
                                           BackupFault{"fsync", Step::Sync, EIO},
                                           BackupFault{"rename", Step::Rename, EROFS}),
                         RowName());

}  // namespace
}  // namespace trainsim::prefs_test
