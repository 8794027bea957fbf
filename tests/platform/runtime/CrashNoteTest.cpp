// A run that dies leaves a note behind: what killed it, a backtrace and its last lines, and the
// process still dies of it. The next start names the newest note once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "platform/runtime/CrashNote.h"

namespace trainsim {
namespace {

// What the child runs: an exception leaving it is uncaught (the test runner cannot catch it).
void CrashNow(const std::function<void()>& crash) noexcept {
    crash();
}

struct Crash {
    const char* name;
    std::function<void()> crash;
    int signal;        ///< what the process dies of
    const char* what;  ///< the note's first line
};

class CrashNoteTest : public ::testing::TestWithParam<Crash> {
protected:
    CrashNoteTest()
        : folder(std::filesystem::path(::testing::TempDir()) /
                 ("crash-note-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~CrashNoteTest() override { std::filesystem::remove_all(folder); }

    // A child that keeps `lines` log lines and then crashes with `crash`; its wait status.
    int CrashAChild(const std::function<void()>& crash, int lines) {
        const pid_t child = ::fork();
        if (child == 0) {
            const CrashNote note(folder);
            for (int i = 0; i < lines; ++i) {
                CrashNote::Keep("line " + std::to_string(i));
            }
            CrashNow(crash);
            std::_Exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }

    std::vector<std::filesystem::path> Notes() const {
        std::vector<std::filesystem::path> notes;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".txt") {
                notes.push_back(entry.path());
            }
        }
        return notes;
    }

    static std::vector<std::string> Lines(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    static std::string NoteNameAt(std::time_t when) {
        std::tm utc{};
        ::gmtime_r(&when, &utc);
        char name[64];
        std::strftime(name, sizeof name, "crash-%Y%m%dT%H%M%SZ.txt", &utc);
        return name;
    }

    std::filesystem::path folder;
};

TEST_P(CrashNoteTest, TheNoteSaysWhatKilledTheRunWhereAndItsLastLines) {
    const Crash& crash = GetParam();
    const std::string before = NoteNameAt(std::time(nullptr));
    const int status = CrashAChild(crash.crash, 150);
    const std::string after = NoteNameAt(std::time(nullptr));

    ASSERT_TRUE(WIFSIGNALED(status)) << "the process still dies of the crash";
    EXPECT_EQ(WTERMSIG(status), crash.signal);
    const auto notes = Notes();
    ASSERT_EQ(notes.size(), 1u);
    const std::string name = notes[0].filename().string();
    EXPECT_GE(name, before);
    EXPECT_LE(name, after);

    const auto lines = Lines(notes[0]);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], std::string("trainsim crashed: ") + crash.what);
    const auto backtrace = std::find(lines.begin(), lines.end(), "backtrace:");
    ASSERT_NE(backtrace, lines.end());
    ASSERT_NE(backtrace + 1, lines.end());
    EXPECT_NE(backtrace[1].find("[0x"), std::string::npos) << "a frame's address: " << backtrace[1];

    const auto last = std::find(lines.begin(), lines.end(), "the last log and trace lines:");
    ASSERT_NE(last, lines.end());
    std::vector<std::string> kept(last + 1, lines.end());
    ASSERT_EQ(kept.size(), CrashNote::kLines) << "the oldest 50 of 150 are gone";
    EXPECT_EQ(kept.front(), "line 50");
    EXPECT_EQ(kept.back(), "line 149");
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashNoteTest,
    ::testing::Values(
        Crash{"InvalidMemory", [] { std::raise(SIGSEGV); }, SIGSEGV,
              "signal SIGSEGV (invalid memory access)"},
        Crash{"BusError", [] { std::raise(SIGBUS); }, SIGBUS, "signal SIGBUS (bus error)"},
        Crash{"Abort", [] { std::abort(); }, SIGABRT, "signal SIGABRT (aborted)"},
        Crash{"UncaughtException", [] { throw std::runtime_error("the points jammed"); }, SIGABRT,
              "uncaught exception: the points jammed"},
        Crash{"ThrownNonException", [] { throw 42; }, SIGABRT,
              "uncaught exception (not a std::exception)"}),
    [](const ::testing::TestParamInfo<Crash>& crash) { return std::string(crash.param.name); });

class CrashReportTest : public CrashNoteTest {};

TEST_F(CrashReportTest, FewerLinesThanTheRingHoldAreAllKeptInOrder) {
    // A fresh child has only what it keeps itself.
    const int status = CrashAChild([] { std::raise(SIGFPE); }, 3);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGFPE);
    const auto notes = Notes();
    ASSERT_EQ(notes.size(), 1u);
    const auto lines = Lines(notes[0]);
    const auto last = std::find(lines.begin(), lines.end(), "the last log and trace lines:");
    ASSERT_NE(last, lines.end());
    EXPECT_EQ(std::vector<std::string>(last + 1, lines.end()),
              (std::vector<std::string>{"line 0", "line 1", "line 2"}));
}

TEST_F(CrashReportTest, TheLogAndTraceSinksKeepTheirLinesAndPassThemOn) {
    const int status = CrashAChild(
        [] {
            std::vector<std::string> passed;
            const Log::Sink log = CrashNote::KeepLog(
                [&](LogLevel, const std::string& text) { passed.push_back(text); });
            const Trace::Sink trace = CrashNote::KeepTrace(
                [&](const nlohmann::json& event) { passed.push_back(event.dump()); });
            log(LogLevel::Error, "the brakes failed");
            trace({{"type", "stop"}, {"station", "Ashby"}});
            trace({{"type", "log"}, {"text", "the brakes failed"}});  // the log's copy
            if (passed.size() == 3) {
                std::raise(SIGSEGV);
            }
        },
        0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "every line was passed on";
    const auto notes = Notes();
    ASSERT_EQ(notes.size(), 1u);
    const auto lines = Lines(notes[0]);
    const auto last = std::find(lines.begin(), lines.end(), "the last log and trace lines:");
    ASSERT_NE(last, lines.end());
    EXPECT_EQ(std::vector<std::string>(last + 1, lines.end()),
              (std::vector<std::string>{"error: the brakes failed",
                                        R"({"station":"Ashby","type":"stop"})"}));
}

TEST_F(CrashReportTest, ANoteHoldsOnlyItsOwnRunsLinesAndASecondNoteChangesNothing) {
    CrashNote::Keep("a line from before the run");
    const int status = CrashAChild(
        [] {
            { const CrashNote second(::testing::TempDir()); }
            CrashNote::Keep("this run");
            std::raise(SIGSEGV);
        },
        0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const auto notes = Notes();
    ASSERT_EQ(notes.size(), 1u) << "the first note's handlers stayed in place";
    const auto lines = Lines(notes[0]);
    const auto last = std::find(lines.begin(), lines.end(), "the last log and trace lines:");
    ASSERT_NE(last, lines.end());
    EXPECT_EQ(std::vector<std::string>(last + 1, lines.end()),
              std::vector<std::string>{"this run"});
}

TEST_F(CrashReportTest, TheNewestNoteIsNamedOnceAndANewerOneAgain) {
    EXPECT_EQ(CrashNote::Unreported(folder), std::nullopt) << "no crash, nothing to say";
    std::ofstream(folder / "crash-20260101T000000Z.txt") << "older";
    std::ofstream(folder / "crash-20260301T120000Z.txt") << "newer";
    EXPECT_EQ(CrashNote::Unreported(folder),
              "the last run crashed: see " + (folder / "crash-20260301T120000Z.txt").string());
    EXPECT_EQ(CrashNote::Unreported(folder), std::nullopt) << "said once";

    std::ofstream(folder / "crash-20260302T080000Z.txt") << "the next crash";
    EXPECT_EQ(CrashNote::Unreported(folder),
              "the last run crashed: see " + (folder / "crash-20260302T080000Z.txt").string());
    EXPECT_EQ(CrashNote::Unreported(folder), std::nullopt);
}

TEST_F(CrashReportTest, AMissingFolderHasNothingToReport) {
    EXPECT_EQ(CrashNote::Unreported(folder / "never made"), std::nullopt);
}

TEST_F(CrashReportTest, LinesAreKeptOnOneLineEach) {
    const int status = CrashAChild(
        [] {
            CrashNote::Keep("a line\nwith a break");
            std::raise(SIGILL);
        },
        0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGILL);
    const auto notes = Notes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(Lines(notes[0]).back(), "a line with a break");
}

}  // namespace
}  // namespace trainsim
