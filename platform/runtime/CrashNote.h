// After a crash the player (or whoever reads the bug report) gets a note: what killed the game,
// where, and the last lines it logged. The note is written from the crash itself, so everything
// it needs is ready before.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"

namespace trainsim {

class CrashNote {
public:
    static constexpr std::size_t kLines = 100;  ///< the last lines a note holds

    // While this lives, a fatal signal or an uncaught exception writes crash-<UTC time>.txt into
    // `folder`, then the process dies as it would have. One at a time: while one lives, another
    // does nothing.
    explicit CrashNote(const std::filesystem::path& folder);
    ~CrashNote();  // the handlers there were before come back
    CrashNote(const CrashNote&) = delete;
    CrashNote& operator=(const CrashNote&) = delete;

    // Keeps `line` among the last lines; the oldest goes.
    static void Keep(std::string_view line);
    // Sinks that keep each line (trace events but the log's own copies) and pass it on.
    static Log::Sink KeepLog(Log::Sink next);
    static Trace::Sink KeepTrace(Trace::Sink next);

    // A note written while `journal` is being recorded names it, so the crash can be replayed;
    // an empty path: no journal.
    static void NameJournal(const std::filesystem::path& journal);

    // The one line saying a run crashed, naming the newest note in `folder` not reported yet;
    // nothing when there is none. Each note is reported once.
    static std::optional<std::string> Unreported(const std::filesystem::path& folder);

private:
    bool active_ = false;
};

}  // namespace trainsim
