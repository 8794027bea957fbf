// A game killed at any instant mid-save leaves a file that loads, with the last or next save.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "PrefsTestSupport.h"
#include "platform/prefs/PrefsFormat.h"

namespace trainsim::prefs_test {
namespace {

constexpr std::uint32_t kSeed = 20240611;
constexpr int kRounds = 50;
constexpr int kMostSavesPerRound = 15;

PrefsStore::Options RealDiskOptions(const std::filesystem::path& dir) {
    PrefsStore::Options options;
    options.directory = dir;
    return options;
}

// Makes sure a saving child never outlives a failed assertion.
class Child {
public:
    explicit Child(pid_t pid) : pid_(pid) {}
    ~Child() {
        if (pid_ > 0) {
            Kill();
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Returns the wait status.
    int Kill() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_;
};

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void Reset() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = -1;
    }

private:
    int fd_;
};

bool ReadExactly(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, bytes, size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// The next counter value the child reported saved, or nullopt once the child is gone.
std::optional<std::int32_t> NextReport(int fd) {
    std::int32_t value = 0;
    if (!ReadExactly(fd, &value, sizeof value)) {
        return std::nullopt;
    }
    return value;
}

// The doomed game: counts up and saves as fast as it can, telling the parent after each save
// that Save() confirmed. Never returns.
[[noreturn]] void SaveUntilKilled(const std::filesystem::path& dir, int reportFd) {
    PrefsStore store(RealDiskOptions(dir), nullptr);
    store.Load();
    for (std::int32_t next = store.GetInt("Counter") + 1;; ++next) {
        if (!store.SetInt("Counter", next) || !store.Save()) {
            ::_exit(2);
        }
        const char* bytes = reinterpret_cast<const char*>(&next);
        std::size_t left = sizeof next;
        while (left > 0) {
            const ssize_t put = ::write(reportFd, bytes, left);
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put <= 0) {
                ::_exit(3);
            }
            bytes += put;
            left -= static_cast<std::size_t>(put);
        }
    }
}

TEST(PrefsCrashTest, KilledMidSaveLeavesTheLastSaveOrTheNext) {
    ScratchDir dir;
    std::mt19937 rng(kSeed);
    std::uniform_int_distribution<int> savesToWaitFor(0, kMostSavesPerRound);
    const std::shared_ptr<FileOps> disk = PosixFileOps();
    std::int32_t onDisk = 0;  // the counter in the file after the previous round; 0 = no file

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("seed " + std::to_string(kSeed) + ", round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0) << std::strerror(errno);
        Fd reports(fds[0]);
        Fd childEnd(fds[1]);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0) << std::strerror(errno);
        if (pid == 0) {
            reports.Reset();
            SaveUntilKilled(dir.path(), childEnd.get());
        }
        Child child(pid);
        childEnd.Reset();  // so the reports end when the child dies

        std::int32_t lastReported = onDisk;
        const int wanted = savesToWaitFor(rng);
        for (int i = 0; i < wanted; ++i) {
            const auto value = NextReport(reports.get());
            ASSERT_TRUE(value) << "the child stopped saving on its own";
            lastReported = *value;
            // While the game is saving, the file is always a whole save, never a partial one.
            // (Checking this also makes the kill below land at varied points of a save.)
            const FileRead live = disk->ReadFile(dir.path() / "prefs.json", kMiB);
            ASSERT_TRUE(live) << live.reason;
            const Result<PrefMap> parsed = ParsePrefs(live.text);
            ASSERT_TRUE(parsed) << parsed.error();
            const auto saved = parsed.value().find("Counter");
            ASSERT_NE(saved, parsed.value().end());
            EXPECT_GE(std::get<std::int32_t>(saved->second), lastReported);
        }
        const int status = child.Kill();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended on its own, status " << status;
        // Saves it finished and reported after our last read, before the kill landed.
        while (const auto value = NextReport(reports.get())) {
            lastReported = *value;
        }

        // The save in flight may have left its temporary file (the file's or the backup's),
        // nothing more.
        EXPECT_LE(TempFilesIn(dir.path()).size() + TempFilesIn(dir.path(), "prefs.json.bak").size(),
                  1u);

        LogRecorder log;
        PrefsStore store(RealDiskOptions(dir.path()), log.Fn());
        store.Load();
        EXPECT_TRUE(log.lines.empty()) << "the file left behind was treated as damaged";
        const std::int32_t counter = store.GetInt("Counter");
        EXPECT_TRUE(counter == lastReported || counter == lastReported + 1)
            << "file holds " << counter << ", last reported save " << lastReported;
        // The backup is written after the file: the same save, or the one before when the
        // kill landed in between.
        if (const FileRead backup = disk->ReadFile(dir.path() / "prefs.json.bak", kMiB)) {
            const Result<PrefMap> parsed = ParsePrefs(backup.text);
            ASSERT_TRUE(parsed) << parsed.error();
            const std::int32_t backedUp = std::get<std::int32_t>(parsed.value().at("Counter"));
            EXPECT_TRUE(backedUp == counter || backedUp == counter - 1)
                << "backup holds " << backedUp << ", the file " << counter;
        }
        std::vector<std::string> files = FilesIn(dir.path());
        std::erase(files, "prefs.json.bak");
        const std::vector<std::string> onlyTheSave = {"prefs.json"};
        EXPECT_EQ(files, counter == 0 ? std::vector<std::string>{} : onlyTheSave)
            << "Load sweeps up the killed save's temporary file";
        onDisk = counter;
    }
}

}  // namespace
}  // namespace trainsim::prefs_test
