#include "platform/runtime/RoutineScheduler.h"

#include <algorithm>
#include <limits>

#include "platform/runtime/Runtime.h"

namespace trainsim {

namespace {
// Time::ToTicks without the library call, for the positive lengths below 2^62 ticks that
// WaitEnd passes: llround's halves away from zero, exactly. Below 2^52 the part after the point
// is exact, at and above it every double is whole.
std::int64_t RoundedTicks(double ticks) {
    const auto whole = static_cast<std::int64_t>(ticks);
    return ticks - static_cast<double>(whole) >= 0.5 ? whole + 1 : whole;
}

// How many routines ahead the routine phase asks for memory: enough to cover a trip to main
// memory while those in between run.
constexpr std::size_t kAhead = 8;

// Asks for `lines` cache lines from `address` on: a routine frame or a component is read
// from more than its first line. An erased entry's frame is null: nothing to ask for.
void PrefetchLines(const void* address, int lines) {
    if (address == nullptr) {
        return;
    }
    const auto* bytes = static_cast<const char*>(address);
    for (int line = 0; line < lines; ++line) {
        __builtin_prefetch(bytes + line * 64);
    }
}

// When a wait of `seconds` begun at `now` ends. A wait beyond the tick range (infinity, say)
// never ends, instead of wrapping round into the past and ending at once.
std::int64_t WaitEnd(std::int64_t now, double seconds) {
    if (!(seconds > 0.0)) {
        return now;  // nothing, or not a number: the next frame
    }
    constexpr double kRoom = 0x1p62;  // about 146 years of ticks, well inside the range
    if (static_cast<double>(now) + seconds * 1e9 >= kRoom) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return now + RoundedTicks(seconds * 1e9);
}
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

void RoutineScheduler::Clear() {
    for (auto& [id, entry] : entries_) {
        if (entry->handle && !entry->running) {
            entry->handle.destroy();
        }
        entry->handle = {};
    }
    entries_.clear();
    waiting_.clear();
    erased_.clear();
    free_.clear();
    pool_.clear();
}

RoutineScheduler::Entry& RoutineScheduler::NewEntry() {
    if (free_.empty()) {
        return pool_.emplace_back();
    }
    Entry* entry = free_.back();
    free_.pop_back();
    *entry = Entry{};
    return *entry;
}

RoutineId RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle || owner.destroyed_ || !owner.gameObject().activeInHierarchy()) {
        // Like a routine on an inactive object: it never runs.
        if (handle) {
            handle.destroy();
        }
        return {};
    }
    Entry& ref = NewEntry();
    ref.handle = handle;
    ref.owner = Ref<Behaviour>(owner);
    ref.id = nextId_++;
    entries_.emplace(ref.id, &ref);
    // Forget routines of this owner that have ended, so the list stays short.
    std::erase_if(owner.routines_, [this](std::uint64_t id) { return !entries_.contains(id); });
    owner.routines_.push_back(ref.id);
    const RoutineId id{ref.id};
    Resume(ref);
    return id;
}

void RoutineScheduler::Stop(RoutineId id) {
    auto it = entries_.find(id.value);
    if (it == entries_.end()) {
        return;
    }
    Entry& entry = *it->second;
    if (entry.running) {
        entry.stopped = true;  // it is on the stack: end it when it next suspends
        return;
    }
    Erase(id.value);
}

void RoutineScheduler::StopOwnedBy(Behaviour& owner) {
    const std::vector<std::uint64_t> ids = std::move(owner.routines_);
    owner.routines_.clear();
    for (const std::uint64_t id : ids) {
        Stop(RoutineId{id});
    }
}

void RoutineScheduler::Erase(std::uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) {
        return;
    }
    Entry& entry = *it->second;
    if (entry.handle) {
        entry.handle.destroy();
        entry.handle = {};
    }
    entry.erased = true;
    entry.owner = nullptr;
    erased_.push_back(&entry);
    entries_.erase(it);
}

void RoutineScheduler::Resume(Entry& entry) {
    const Time& time = runtime_->time();
    Resume(entry, time.frameCount(), time.ticks());
}

inline void RoutineScheduler::Resume(Entry& entry, std::uint64_t frame, std::int64_t now) {
    entry.running = true;
    entry.handle.resume();
    entry.running = false;

    Routine::promise_type& promise = entry.handle.promise();
    if (promise.error || entry.stopped || entry.handle.done() || entry.owner.IsNull())
        [[unlikely]] {
        End(entry);
        return;
    }
    entry.waitFrame = frame;
    entry.waitKind = promise.wait.kind;
    if (promise.wait.kind == RoutineWait::Kind::Seconds) {
        entry.waitUntilTicks = WaitEnd(now, promise.wait.seconds);
    }
    waiting_.push_back(&entry);
}

void RoutineScheduler::End(Entry& entry) {
    Routine::promise_type& promise = entry.handle.promise();
    if (promise.error) {
        const std::exception_ptr error = std::exchange(promise.error, nullptr);
        if (Behaviour* owner = entry.owner.Get()) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                runtime_->ReportError(*owner, "routine", e.what());
            } catch (...) {
                runtime_->ReportError(*owner, "routine", "unknown exception");
            }
        }
    }
    Erase(entry.id);
}

inline bool RoutineScheduler::Due(Entry& entry, std::uint64_t frame, std::int64_t now) {
    if (frame <= entry.waitFrame) {
        return false;  // a wait never ends in the frame it began
    }
    switch (entry.waitKind) {
        case RoutineWait::Kind::NextFrame:
            return true;
        case RoutineWait::Kind::Seconds:
            return now >= entry.waitUntilTicks;
        case RoutineWait::Kind::Until: {
            RoutineWait& wait = entry.handle.promise().wait;
            return !wait.until || !*wait.until || (*wait.until)();
        }
    }
    return true;
}

void RoutineScheduler::ResumeDue() {
    // Routines that begin waiting during this phase land in a fresh list and wait for the
    // next frame; those still waiting keep their place ahead of them.
    current_.swap(waiting_);
    waiting_.clear();
    still_.clear();
    const std::size_t count = current_.size();
    // Routines do not move the clock: read it once for the whole phase.
    const std::uint64_t frame = runtime_->time().frameCount();
    const std::int64_t now = runtime_->time().ticks();
    for (std::size_t i = 0; i < count; ++i) {
        // A big scene's entries and coroutines do not fit the cache: ask for the next ones'
        // memory while this one runs, in stages: the entries, then the frames and cells they
        // point at. Asking for the owners as well made the phase slower, not faster.
        if (i + 2 * kAhead < count) {
            __builtin_prefetch(current_[i + 2 * kAhead]);
        }
        if (i + kAhead < count) {
            const Entry& ahead = *current_[i + kAhead];
            PrefetchLines(ahead.handle.address(), 3);
            __builtin_prefetch(ahead.owner.RawCell().get());
        }
        Entry& entry = *current_[i];
        if (entry.erased) {
            continue;
        }
        const std::uint64_t id = entry.id;
        Behaviour* owner = entry.owner.Get();
        if (owner == nullptr) {
            Erase(id);
            continue;
        }
        bool due = false;
        if (entry.waitKind != RoutineWait::Kind::Until) {
            // A wait of frames or seconds runs no game code: nothing to guard.
            due = Due(entry, frame, now);
        } else {
            bool failed = false;
            // Marked running so that a condition which ends this routine cannot free it under us.
            entry.running = true;
            runtime_->Guard(*owner, "routine wait condition", [&] {
                try {
                    due = Due(entry, frame, now);
                } catch (...) {
                    failed = true;
                    throw;
                }
            });
            entry.running = false;
            if (failed || entry.stopped) {
                Erase(id);
                continue;
            }
        }
        if (due) {
            Resume(entry, frame, now);
        } else {
            still_.push_back(&entry);
        }
    }
    // Those still waiting go ahead of the waits begun in this phase; when every routine was
    // due, the new waits are the whole list already.
    if (!still_.empty()) {
        still_.insert(still_.end(), waiting_.begin(), waiting_.end());
        waiting_.swap(still_);
    }
    // Routines stopped meanwhile, by others or by themselves, leave the list; their entries
    // are free again. Every erased entry is in erased_, so without one the list is clean.
    if (!erased_.empty()) {
        std::erase_if(waiting_, [](const Entry* entry) { return entry->erased; });
    }
    current_.clear();
    free_.insert(free_.end(), erased_.begin(), erased_.end());
    erased_.clear();
}

}  // namespace trainsim
