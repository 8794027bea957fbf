// Settings test tools: a scratch data directory, a log recorder and a file system that fails.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/prefs/FileOps.h"
#include "platform/prefs/PrefsStore.h"

namespace trainsim::prefs_test {

// A fresh directory under the gtest temp dir, deleted with everything in it afterwards.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct LogRecorder {
    struct Line {
        LogLevel level;
        std::string text;
    };
    std::vector<Line> lines;

    PrefsStore::LogFn Fn() {
        return [this](LogLevel level, const std::string& text) { lines.push_back({level, text}); };
    }
    std::vector<std::string> At(LogLevel level) const;
};

// Real file-system calls, recorded, with faults switched on per step.
class FaultyFileOps final : public FileOps {
public:
    enum class Step { Mkdir, Open, Write, Sync, Close, Rename, SyncDir, Remove, Read, List };
    struct Event {
        Step step;
        std::filesystem::path path;  // for fd calls, the file the fd was opened on
        bool failed;
    };

    // The next `times` calls of `step` fail with `error` (times < 0: every call until Heal()).
    void FailAt(Step step, int error, int times = -1);
    // Each new file takes `bytes` and then the disk is full: a short write, then ENOSPC.
    void FillDiskAfter(std::size_t bytes) { diskBudget_ = bytes; }
    // Every write accepts at most `bytes`, and every other call is interrupted (EINTR) first.
    void ChopWrites(std::size_t bytes) { chop_ = bytes; }
    // Faults hit only files whose name starts with `prefix` (a save's temporary file counts as
    // its target's: "prefs.json.bak" covers "prefs.json.bak.tmp-..."); empty: every file.
    void OnlyFor(std::string prefix) { only_ = std::move(prefix); }
    void Heal();

    const std::vector<Event>& events() const { return events_; }
    std::size_t Count(Step step) const;
    // Calls of `step` on files whose name starts with `prefix`.
    std::size_t Count(Step step, const std::string& prefix) const;

    int OpenNew(const std::filesystem::path& path) override;
    ssize_t Write(int fd, const char* data, std::size_t size) override;
    bool Sync(int fd) override;
    bool Close(int fd) override;
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    bool SyncDirectory(const std::filesystem::path& directory) override;
    bool Remove(const std::filesystem::path& path) override;
    FileRead ReadFile(const std::filesystem::path& path, std::uintmax_t maxBytes) override;
    bool Exists(const std::filesystem::path& path) override;
    bool CreateDirectories(const std::filesystem::path& directory) override;
    std::optional<std::vector<std::string>> ListDirectory(
        const std::filesystem::path& directory) override;

private:
    struct Fault {
        int error = 0;
        int times = 0;
    };
    // Records the call; true (errno set) when it is to fail.
    bool Fails(Step step, const std::filesystem::path& path);
    std::filesystem::path PathOf(int fd) const;

    std::shared_ptr<FileOps> real_ = PosixFileOps();
    std::map<Step, Fault> faults_;
    std::map<int, std::filesystem::path> open_;
    std::map<int, std::size_t> written_;
    std::optional<std::size_t> diskBudget_;
    std::optional<std::size_t> chop_;
    std::string only_;
    bool interruptNext_ = true;
    std::vector<Event> events_;
};

// Test names for tables whose rows carry a `name`.
struct RowName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
        return row.param.name;
    }
};

const char* StepName(FaultyFileOps::Step step);

std::string ReadText(const std::filesystem::path& path);
void WriteText(const std::filesystem::path& path, const std::string& text);
// Names in `dir` that are a save in progress ("<file>.tmp-...").
std::vector<std::string> TempFilesIn(const std::filesystem::path& dir,
                                     const std::string& fileName = "prefs.json");
std::vector<std::string> FilesIn(const std::filesystem::path& dir);

// A data directory, a recorded log and a recorded file system for each test.
class PrefsTest : public ::testing::Test {
protected:
    static constexpr const char* kTimestamp = "20240102T030405Z";

    PrefsStore::Options StoreOptions() const;
    // A store on the recording file system; Load() is left to the test.
    std::unique_ptr<PrefsStore> MakeStore(PrefsStore::OpFn onOp = nullptr);
    // What a fresh start of the game would see: a new store that has Loaded the file.
    std::unique_ptr<PrefsStore> Reload(LogRecorder& log) const;
    std::filesystem::path PrefsFile() const { return dir_.path() / "prefs.json"; }
    std::filesystem::path BackupFile() const { return dir_.path() / "prefs.json.bak"; }

    ScratchDir dir_;
    LogRecorder log_;
    std::shared_ptr<FaultyFileOps> fs_ = std::make_shared<FaultyFileOps>();
};

}  // namespace trainsim::prefs_test
