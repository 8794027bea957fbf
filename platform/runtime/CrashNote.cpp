#include "platform/runtime/CrashNote.h"

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define TRAINSIM_HAS_BACKTRACE 1
#endif
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <mutex>
#include <vector>

namespace trainsim {

namespace {

// Everything the handlers touch is plain memory set up before the crash: in a signal handler
// only open/write/close and arithmetic are safe.
constexpr std::size_t kKeptLineBytes = 512;
constexpr std::array kFatalSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

struct LastLines {
    char text[CrashNote::kLines][kKeptLineBytes];
    std::size_t length[CrashNote::kLines];
    std::size_t next = 0;
    std::size_t count = 0;
};

LastLines lastLines;
std::mutex lastLinesMutex;  // among the game's threads; the handler reads the lines as they stand

char noteFolder[4096];
char crashReason[1024];
char journalPath[4096];
volatile std::sig_atomic_t noteWritten = 0;
bool noteInstalled = false;
std::array<struct sigaction, kFatalSignals.size()> previousActions;
std::terminate_handler previousTerminate = nullptr;
std::vector<char> alternateStack;  // a stack overflow still gets its note

// WebAssembly has no signal stacks (a trap there ends the module, no handler runs).
void UseSignalStack(const stack_t& stack) {
#ifdef __EMSCRIPTEN__
    static_cast<void>(stack);
#else
    ::sigaltstack(&stack, nullptr);
#endif
}

void WriteAllOf(int fd, const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written <= 0) {
            return;
        }
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

void WriteTextTo(int fd, const char* text) {
    WriteAllOf(fd, text, std::strlen(text));
}

// Appends `value` with at least `width` digits at `out`; returns the end.
char* PutNumber(char* out, long value, int width) {
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < 23);
    while (count < width) {
        digits[count++] = '0';
    }
    while (count > 0) {
        *out++ = digits[--count];
    }
    return out;
}

// crash-YYYYMMDDTHHMMSSZ.txt after the folder, from the clock alone (gmtime is not safe here).
void NotePath(char* out, std::size_t capacity) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long seconds = static_cast<long>(now.tv_sec);
    long days = seconds / 86400;
    const long inDay = seconds % 86400;
    // Days since 1970-01-01 to a civil date (Howard Hinnant's algorithm).
    days += 719468;
    const long era = days / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long shifted = (5 * dayOfYear + 2) / 153;
    const long day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    const long month = shifted < 10 ? shifted + 3 : shifted - 9;
    const long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    char name[64];
    char* at = name;
    const char* prefix = "/crash-";
    at = std::copy(prefix, prefix + std::strlen(prefix), at);
    at = PutNumber(at, year, 4);
    at = PutNumber(at, month, 2);
    at = PutNumber(at, day, 2);
    *at++ = 'T';
    at = PutNumber(at, inDay / 3600, 2);
    at = PutNumber(at, inDay / 60 % 60, 2);
    at = PutNumber(at, inDay % 60, 2);
    const char* suffix = "Z.txt";
    at = std::copy(suffix, suffix + std::strlen(suffix) + 1, at);

    const std::size_t folderLength = std::strlen(noteFolder);
    const std::size_t nameLength = std::strlen(name);
    if (folderLength + nameLength + 1 > capacity) {
        out[0] = '\0';
        return;
    }
    std::memcpy(out, noteFolder, folderLength);
    std::memcpy(out + folderLength, name, nameLength + 1);
}

void WriteNote(const char* what) {
    if (noteWritten != 0) {
        return;
    }
    noteWritten = 1;
    char path[sizeof noteFolder + 64];
    NotePath(path, sizeof path);
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    WriteTextTo(fd, "trainsim crashed: ");
    WriteTextTo(fd, what);
    if (journalPath[0] != '\0') {
        WriteTextTo(fd, "\njournal of this session (replay it with --replay): ");
        WriteTextTo(fd, journalPath);
    }
    WriteTextTo(fd, "\n\nbacktrace:\n");
#ifdef TRAINSIM_HAS_BACKTRACE
    void* frames[64];
    const int depth = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, depth, fd);
#else
    WriteTextTo(fd, "(none on this platform)\n");
#endif
    WriteTextTo(fd, "\nthe last log and trace lines:\n");
    const std::size_t count = std::min(lastLines.count, CrashNote::kLines);
    const std::size_t first = count < CrashNote::kLines ? 0 : lastLines.next;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t slot = (first + i) % CrashNote::kLines;
        WriteAllOf(fd, lastLines.text[slot], std::min(lastLines.length[slot], kKeptLineBytes));
        WriteTextTo(fd, "\n");
    }
    ::close(fd);
}

const char* SignalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "signal SIGSEGV (invalid memory access)";
        case SIGABRT:
            return "signal SIGABRT (aborted)";
        case SIGBUS:
            return "signal SIGBUS (bus error)";
        case SIGFPE:
            return "signal SIGFPE (arithmetic error)";
        case SIGILL:
            return "signal SIGILL (illegal instruction)";
        default:
            return "a fatal signal";
    }
}

void OnSignal(int signal) {
    WriteNote(SignalName(signal));
    // The handler was reset on entry: raised again, the signal's own action ends the process
    // once this returns (a fault re-runs its instruction and ends it the same way).
    ::raise(signal);
}

void OnTerminate() {
    std::string what = "std::terminate without an exception";
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            what = std::string("uncaught exception: ") + e.what();
        } catch (...) {
            what = "uncaught exception (not a std::exception)";
        }
    }
    std::strncpy(crashReason, what.c_str(), sizeof crashReason - 1);
    WriteNote(crashReason);
    std::abort();  // SIGABRT: its handler sees the note already written
}

}  // namespace

void CrashNote::NameJournal(const std::filesystem::path& journal) {
    std::error_code ec;
    const std::string absolute =
        journal.empty() ? std::string() : std::filesystem::absolute(journal, ec).string();
    journalPath[0] = '\0';
    std::strncpy(journalPath, absolute.c_str(), sizeof journalPath - 1);
}

CrashNote::CrashNote(const std::filesystem::path& where) {
    if (noteInstalled) {
        return;
    }
    noteInstalled = active_ = true;
    std::error_code ec;
    std::filesystem::create_directories(where, ec);
    const std::string absolute = std::filesystem::absolute(where, ec).string();
    std::strncpy(noteFolder, absolute.c_str(), sizeof noteFolder - 1);
    noteWritten = 0;
    {
        // The lines of this run only: an earlier run in the same process is not this one's past.
        const std::lock_guard<std::mutex> guard(lastLinesMutex);
        lastLines.next = 0;
        lastLines.count = 0;
    }
    // The first backtrace loads the unwinder (and allocates): do it now, not in the crash.
#ifdef TRAINSIM_HAS_BACKTRACE
    void* frames[4];
    static_cast<void>(::backtrace(frames, 4));
#endif

    alternateStack.resize(std::max<std::size_t>(SIGSTKSZ, 64 * 1024));
    stack_t stack{};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    UseSignalStack(stack);

    struct sigaction action {};
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        ::sigaction(kFatalSignals[i], &action, &previousActions[i]);
    }
    previousTerminate = std::set_terminate(OnTerminate);
}

CrashNote::~CrashNote() {
    if (!active_) {
        return;
    }
    std::set_terminate(previousTerminate);
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        ::sigaction(kFatalSignals[i], &previousActions[i], nullptr);
    }
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    UseSignalStack(off);
    noteInstalled = false;
}

void CrashNote::Keep(std::string_view line) {
    const std::lock_guard<std::mutex> guard(lastLinesMutex);
    const std::size_t slot = lastLines.next;
    const std::size_t length = std::min(line.size(), kKeptLineBytes);
    lastLines.length[slot] = 0;  // a crash mid-copy writes the slot empty, not half of two lines
    for (std::size_t i = 0; i < length; ++i) {
        const char c = line[i];
        lastLines.text[slot][i] = (c == '\n' || c == '\r') ? ' ' : c;
    }
    lastLines.length[slot] = length;
    lastLines.next = (slot + 1) % kLines;
    lastLines.count = std::min(lastLines.count + 1, kLines);
}

Log::Sink CrashNote::KeepLog(Log::Sink next) {
    return [next = std::move(next)](LogLevel level, const std::string& text) {
        Keep(std::string(LogLevelName(level)) + ": " + text);
        if (next) {
            next(level, text);
        }
    };
}

Trace::Sink CrashNote::KeepTrace(Trace::Sink next) {
    return [next = std::move(next)](const nlohmann::json& event) {
        // The log's lines reach the trace too; the log sink keeps them already.
        if (event.value("type", "") != "log") {
            Keep(event.dump());
        }
        if (next) {
            next(event);
        }
    };
}

std::optional<std::string> CrashNote::Unreported(const std::filesystem::path& where) {
    // Note names sort by time; the marker holds the newest one reported.
    const std::filesystem::path marker = where / "crash-reported";
    std::string reported;
    if (std::ifstream in(marker); in) {
        std::getline(in, reported);
    }
    std::string newest;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(where, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("crash-") && name.ends_with(".txt") && name > newest) {
            newest = name;
        }
    }
    if (newest.empty() || newest <= reported) {
        return std::nullopt;
    }
    std::ofstream(marker, std::ios::trunc) << newest << '\n';
    return "the last run crashed: see " + (where / newest).string();
}

}  // namespace trainsim
