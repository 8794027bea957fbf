// Owns every running step sequence and resumes them in the order in which they began waiting.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/SlabPool.h"

namespace trainsim {

class Behaviour;
class Runtime;

class RoutineScheduler {
public:
    explicit RoutineScheduler(Runtime& runtime) : runtime_(&runtime) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineId Start(Behaviour& owner, Routine routine);
    void Stop(RoutineId id);
    void StopOwnedBy(Behaviour& owner);
    // The routine phase of a frame: resume every routine whose wait has ended.
    void ResumeDue();
    void Clear();

    std::size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        Routine::Handle handle;
        Ref<Behaviour> owner;
        std::uint64_t id = 0;
        std::uint64_t waitFrame = 0;      ///< the frame in which the current wait began
        std::int64_t waitUntilTicks = 0;  ///< for a wait of seconds
        // The kind of the current wait, copied from the routine's frame so that telling
        // whether a wait of frames or seconds has ended reads this entry alone.
        RoutineWait::Kind waitKind = RoutineWait::Kind::NextFrame;
        bool running = false;
        bool stopped = false;
        bool erased = false;  ///< its coroutine is gone; skipped and dropped from the lists
    };

    // Run once per routine a frame: the call would cost about as much as their work.
    [[gnu::always_inline]] bool Due(Entry& entry, std::uint64_t frame, std::int64_t now);
    void Resume(Entry& entry);  // may erase the entry
    [[gnu::always_inline]] void Resume(Entry& entry, std::uint64_t frame, std::int64_t now);
    void End(Entry& entry);  // a routine that finished, failed, was stopped or lost its owner
    void Erase(std::uint64_t id);

    Runtime* runtime_;  ///< the runtime owns this scheduler
    std::uint64_t nextId_ = 1;
    Entry& NewEntry();

    // Entries live side by side in the pool, in the order they were made, and are reused once
    // no list points at them; found by id only to stop one: the frame's resumes go through
    // waiting_ without a lookup. The pool's blocks come from the slabs, one after another.
    std::deque<Entry, slab::Allocator<Entry>> pool_;
    std::vector<Entry*> free_;
    std::unordered_map<std::uint64_t, Entry*> entries_;
    std::vector<Entry*> waiting_;  ///< in the order their waits began; may hold erased ones
    // Erased entries, kept until no list points at them any more (the end of ResumeDue).
    std::vector<Entry*> erased_;
    std::vector<Entry*> still_;  ///< ResumeDue's lists, kept to reuse their memory
    std::vector<Entry*> current_;
};

}  // namespace trainsim
