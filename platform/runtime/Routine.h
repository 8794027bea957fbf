// Step sequences: C++20 coroutines started by a component, resumed by the runtime once per frame.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "platform/runtime/Compat.h"
#include "platform/runtime/SlabPool.h"

namespace trainsim {

// What a suspended routine waits for; the scheduler tests it once per frame.
struct RoutineWait {
    enum class Kind { NextFrame, Seconds, Until };
    Kind kind = Kind::NextFrame;
    double seconds = 0.0;  ///< for Seconds: the wait's length in scaled game time
    // For Until: tested once per frame from the next frame on. Kept out of line, so that the
    // routine frames the routine phase reads every frame stay small.
    std::unique_ptr<std::function<bool()>> until;
};

class Routine {
public:
    struct promise_type {
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
        // Routine frames lie together, so that the routine phase reads them in sequence.
        static void* operator new(std::size_t size) { return slab::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            slab::Free(frame, size);
        }

        RoutineWait wait;          ///< set by the awaitable the routine last suspended on
        std::exception_ptr error;  ///< an exception that escaped the routine's step
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // Hands the coroutine to the scheduler, which owns it from then on.
    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }

    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) { handle.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

// A wait of frames or seconds carries no condition: the routine's frame keeps only its length.
struct TimedWaitAwaiter {
    RoutineWait::Kind kind = RoutineWait::Kind::NextFrame;
    double seconds = 0.0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) noexcept {
        RoutineWait& target = handle.promise().wait;
        target.kind = kind;
        target.seconds = seconds;
        if (target.until) {
            target.until = nullptr;  // the last wait's condition goes now, as it always has
        }
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Ends in the first later frame in which scaled time has reached the start time plus `seconds`.
inline detail::TimedWaitAwaiter WaitForSeconds(double seconds) {
    return {RoutineWait::Kind::Seconds, seconds};
}

// Tests `condition` once per frame, from the next frame on.
// Name a capturing condition before the co_await (auto ready = [ref] {...}; co_await
// WaitUntil(ready);): GCC 12 destroys the captures of a lambda written inside the co_await
// expression twice, and a captured Ref or string then frees memory still in use.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {RoutineWait{RoutineWait::Kind::Until, 0.0,
                        std::make_unique<std::function<bool()>>(std::move(condition))}};
}

inline detail::TimedWaitAwaiter NextFrame() {
    return {RoutineWait::Kind::NextFrame, 0.0};
}

// Names one started routine, for stopping it explicitly.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

}  // namespace trainsim
