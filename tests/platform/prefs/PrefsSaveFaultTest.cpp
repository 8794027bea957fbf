// A disk failing mid-save keeps the last good save, lets play go on, and the retry starts clean.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "PrefsTestSupport.h"

namespace trainsim::prefs_test {
namespace {

using Step = FaultyFileOps::Step;

// Breaks one disk step at a time during a save and checks that the file on disk stays a whole
// save, that the values in memory live on and that the log is not flooded. The parameterized test
// makes a good save, arms a fault, lets autosave fail for a while, heals the disk, waits for the
// retry and then goes through the recorded file events. The fixed tests cover chopped writes,
// missing or blocked directories, repeated runs of failures and the operation callback. Time
// reaches the store through Tick, so seconds of play are simulated frames.
struct FaultCase {
    const char* name;
    // Called after the first save has succeeded, so the fault meets a store that already has a
    // good file on disk.
    std::function<void(FaultyFileOps&)> arm;
    int error;            // what the disk says; the warning must pass it on
    bool renameHappened;  // only a failed directory fsync comes after the rename
};

void PrintTo(const FaultCase& row, std::ostream* out) {
    *out << row.name;
}

class PrefsSaveFaultTest : public PrefsTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(PrefsSaveFaultTest, KeepsTheOldSaveAndRetriesWithAFreshFile) {
    const FaultCase& c = GetParam();
    auto store = MakeStore();
    store->Load();
    store->Tick(0.0);
    ASSERT_TRUE(store->SetInt("Level", 1));
    // The long name makes the save bigger than the 20 bytes the disk-full row allows, so that row
    // really stops part of the way through a file.
    ASSERT_TRUE(
        store->SetString("Name", "a long enough name that a save takes more than one short write"));
    ASSERT_TRUE(store->Save());
    const std::string oldSave = ReadText(PrefsFile());

    ASSERT_TRUE(store->SetInt("Level", 2));
    c.arm(*fs_);
    const Result<void> saved = store->Save();
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().find(std::strerror(c.error)), std::string::npos) << saved.error();

    // Once the rename is done the save's name already points to the new file, so the new level is
    // expected; in the other rows the old bytes must be untouched.
    if (c.renameHappened) {
        LogRecorder reloadLog;
        EXPECT_EQ(Reload(reloadLog)->GetInt("Level"), 2) << "a whole new file or nothing";
        EXPECT_TRUE(reloadLog.lines.empty());
    } else {
        EXPECT_EQ(ReadText(PrefsFile()), oldSave);
    }
    EXPECT_TRUE(TempFilesIn(dir_.path()).empty());
    // Staying dirty is what makes autosave try again later.
    EXPECT_TRUE(store->Dirty());
    EXPECT_TRUE(store->InMemoryOnly());
    EXPECT_EQ(store->GetInt("Level"), 2) << "play goes on with the new value";
    auto warnings = log_.At(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(std::strerror(c.error)), std::string::npos) << warnings[0];

    // The fault persists over several autosave attempts: still just the one warning.
    const std::size_t attemptsBefore = fs_->Count(Step::Open);
    // 180 frames of 1/60 s carry the clock to 3.0 s, and the three opens expected below put one
    // attempt in each second.
    for (int i = 1; i <= 3 * 60; ++i) {
        store->Tick(i / 60.0);
    }
    EXPECT_EQ(fs_->Count(Step::Open) - attemptsBefore, 3u) << "one retry per autosave delay";
    EXPECT_EQ(log_.At(LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(TempFilesIn(dir_.path()).empty());

    fs_->Heal();
    // Frames 181 to 240 are the fourth second, long enough for one more retry, which now succeeds.
    for (int i = 3 * 60 + 1; i <= 4 * 60; ++i) {
        store->Tick(i / 60.0);
    }
    EXPECT_FALSE(store->Dirty());
    EXPECT_FALSE(store->InMemoryOnly());
    // Recovery is told once, at Info level; the warning count below still includes the first one
    // because the log was not cleared.
    EXPECT_EQ(log_.At(LogLevel::Info).size(), 1u);
    EXPECT_EQ(log_.At(LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(TempFilesIn(dir_.path()).empty());
    LogRecorder reloadLog;
    EXPECT_EQ(Reload(reloadLog)->GetInt("Level"), 2);
    EXPECT_TRUE(reloadLog.lines.empty());

    // Every attempt used a temporary file of its own, and a file that failed is never written,
    // fsynced or renamed again (after a failed fsync its data can no longer be trusted).
    std::set<std::filesystem::path> opened;
    std::set<std::filesystem::path> failed;
    for (const auto& event : fs_->events()) {
        SCOPED_TRACE(std::string(StepName(event.step)) + " " + event.path.string());
        if (event.step == Step::Open) {
            // insert reports false for a path already in the set. The events go back to the first
            // good save, since Heal does not clear them.
            EXPECT_TRUE(opened.insert(event.path).second) << "temporary name reused";
        }
        // Tested before the current event is added to the set, so a failing step is not judged by
        // its own failure, only the steps after it.
        if (failed.contains(event.path)) {
            EXPECT_TRUE(event.step == Step::Close || event.step == Step::Remove);
        }
        // A directory fsync is recorded under the directory's path, which every retry uses again;
        // adding it would make the next, legitimate fsync look like reuse of a failed file.
        if (event.failed && event.step != Step::SyncDir) {
            failed.insert(event.path);
        }
    }
    // Makes sure the check above had something to check: each row but directory_fsync must have
    // recorded a failed temporary file.
    EXPECT_EQ(failed.empty(), c.renameHappened);
}

// One row for each step of a save, in the order they happen. The faults carry no count, because
// they have to last through the retries until Heal.
INSTANTIATE_TEST_SUITE_P(
    EachStep, PrefsSaveFaultTest,
    ::testing::Values(
        FaultCase{"open", [](FaultyFileOps& fs) { fs.FailAt(Step::Open, EACCES); }, EACCES, false},
        FaultCase{"write", [](FaultyFileOps& fs) { fs.FailAt(Step::Write, EIO); }, EIO, false},
        FaultCase{"short_write_then_disk_full", [](FaultyFileOps& fs) { fs.FillDiskAfter(20); },
                  ENOSPC, false},
        FaultCase{"fsync", [](FaultyFileOps& fs) { fs.FailAt(Step::Sync, EIO); }, EIO, false},
        FaultCase{"close", [](FaultyFileOps& fs) { fs.FailAt(Step::Close, EIO); }, EIO, false},
        FaultCase{"rename", [](FaultyFileOps& fs) { fs.FailAt(Step::Rename, EXDEV); }, EXDEV,
                  false},
        FaultCase{"directory_fsync", [](FaultyFileOps& fs) { fs.FailAt(Step::SyncDir, EIO); }, EIO,
                  true}),
    RowName());

class PrefsSaveTest : public PrefsTest {};

// Real disks hand back partial writes and interrupted calls; neither is an error.
TEST_F(PrefsSaveTest, ShortAndInterruptedWritesStillWriteEverything) {
    // Write calls now alternate between taking at most 7 bytes and failing with EINTR, so the
    // store has to loop and retry.
    fs_->ChopWrites(7);
    auto store = MakeStore();
    store->Load();
    const std::string name(1000, 'x');
    ASSERT_TRUE(store->SetString("Name", name));
    ASSERT_TRUE(store->SetInt("Level", 12));
    ASSERT_TRUE(store->Save());
    // The 1000-byte name alone needs 142 full pieces of 7, and the interrupted calls are counted
    // too, hence more than 284 calls.
    EXPECT_GT(fs_->Count(Step::Write), 2u * (name.size() / 7));
    EXPECT_TRUE(log_.lines.empty());

    const auto reloaded = Reload(log_);
    EXPECT_EQ(reloaded->GetString("Name"), name);
    EXPECT_EQ(reloaded->GetInt("Level"), 12);
}

TEST_F(PrefsSaveTest, CreatesAMissingDataDirectory) {
    PrefsStore::Options options = StoreOptions();
    // Two levels are missing, so creating just the last one would not do.
    options.directory = dir_.path() / "first" / "run";
    PrefsStore store(options, log_.Fn());
    store.Load();
    EXPECT_TRUE(log_.lines.empty()) << "no data directory is a fresh install";
    ASSERT_TRUE(store.SetInt("Level", 1));
    ASSERT_TRUE(store.Save());

    // Takes the fault layer out, so the read-back goes through the store's own file access.
    options.fileOps = nullptr;
    PrefsStore reloaded(options, log_.Fn());
    reloaded.Load();
    EXPECT_EQ(reloaded.GetInt("Level"), 1);
    EXPECT_TRUE(log_.lines.empty());
}

// A data directory that cannot be created (here: a file is in the way) must not stop play, nor
// fill the log once a frame.
TEST_F(PrefsSaveTest, UnwritableDirectoryPlaysOnInMemoryAndRecovers) {
    const auto blocker = dir_.path() / "data";
    WriteText(blocker, "not a directory");
    PrefsStore::Options options = StoreOptions();
    // A path below a regular file cannot be created, so each attempt fails at the first step.
    options.directory = blocker / "prefs";
    PrefsStore store(options, log_.Fn());
    store.Load();
    store.Tick(0.0);

    ASSERT_TRUE(store.SetInt("Level", 5));
    ASSERT_TRUE(store.SetFloat("Volume", 0.75f));
    for (int i = 1; i <= 10 * 60; ++i) {
        store.Tick(i / 60.0);
    }
    EXPECT_TRUE(store.InMemoryOnly());
    EXPECT_TRUE(store.Dirty());
    EXPECT_EQ(store.GetInt("Level"), 5);
    EXPECT_EQ(store.GetFloat("Volume"), 0.75f);
    EXPECT_EQ(log_.At(LogLevel::Warning).size(), 1u);
    // Counts directory creation and not opens, because these attempts never get as far as opening
    // a file.
    const std::size_t attempts = fs_->Count(Step::Mkdir);
    EXPECT_EQ(attempts, 10u) << "one attempt per autosave delay, not per frame";

    // With the blocking file gone the path can be created, and the next autosave attempt does so.
    std::filesystem::remove(blocker);
    for (int i = 10 * 60 + 1; i <= 11 * 60; ++i) {
        store.Tick(i / 60.0);
    }
    EXPECT_FALSE(store.InMemoryOnly());
    EXPECT_FALSE(store.Dirty());
    EXPECT_EQ(log_.At(LogLevel::Warning).size(), 1u);
    EXPECT_EQ(log_.At(LogLevel::Info).size(), 1u);

    options.fileOps = nullptr;
    PrefsStore reloaded(options, log_.Fn());
    reloaded.Load();
    EXPECT_EQ(reloaded.GetInt("Level"), 5);
    EXPECT_EQ(reloaded.GetFloat("Volume"), 0.75f);
}

// A later run of failures, after things had recovered, is news again.
TEST_F(PrefsSaveTest, EachRunOfFailuresIsReportedOnce) {
    auto store = MakeStore();
    store->Load();
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(store->SetInt("Level", round));
        fs_->FailAt(Step::Rename, EIO);
        EXPECT_FALSE(store->Save());
        EXPECT_FALSE(store->Save());
        fs_->Heal();
        EXPECT_TRUE(store->Save());
    }
    // Four failed saves, two in each round, give two warnings: a successful save in between makes
    // the next failure worth reporting again.
    EXPECT_EQ(log_.At(LogLevel::Warning).size(), 2u);
    EXPECT_EQ(log_.At(LogLevel::Info).size(), 2u);
}

TEST_F(PrefsSaveTest, FailedSaveIsNotReportedAsASave) {
    // Declared before the store, whose callback refers to it.
    int saves = 0;
    auto store = MakeStore([&](const std::string& op, auto&, auto&) { saves += op == "save"; });
    store->Load();
    ASSERT_TRUE(store->SetInt("Level", 1));
    // The fault is used up by the first save, so the second succeeds without Heal.
    fs_->FailAt(Step::Sync, EIO, 1);
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(saves, 1);
}

}  // namespace
}  // namespace trainsim::prefs_test
