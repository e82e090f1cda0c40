#pragma once
// A routine is a C++20 coroutine that yields once per step. It may yield nothing (`co_yield
// nullptr`: resume next frame), a WaitForSeconds / WaitForSecondsRealtime / WaitUntil /
// WaitWhile, another Routine (resume when it has finished) or the RoutineHandle of a routine
// running elsewhere. The scheduler interprets the yields; MoveNext steps a routine by hand.
//
// Pitfall: a capturing lambda that is itself a coroutine dangles once the lambda dies. Pass
// state as coroutine parameters instead.
#include "Coroutine.h"
#include "FramePool.h"
#include "RoutineHandle.h"
#include "YieldInstruction.h"

#include <cstddef>
#include <variant>

namespace engine {

class Routine;
class RoutinePromise;

/// The value of a routine's latest yield. A yielded routine is held by value: it is one handle.
using Yield = std::variant<std::monostate, WaitForSeconds, WaitForSecondsRealtime, WaitUntil, WaitWhile,
                           Routine, RoutineHandle>;

class Routine {
public:
    using promise_type = RoutinePromise;
    using Handle = coro::coroutine_handle<RoutinePromise>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Advances the routine by one step. Returns true while it has more steps (it yielded),
    /// false once it has run out. A routine that has run out stays run out.
    bool MoveNext();
    /// The value of the latest yield (monostate before the first step and after the end).
    const Yield& Current() const;
    /// Moves the latest yield out, leaving monostate.
    Yield TakeCurrent();
    bool IsDone() const;
    bool IsValid() const { return static_cast<bool>(_handle); }

private:
    Handle _handle;
};

class RoutinePromise {
public:
    // Coroutine frames come from the routine pool: a routine started after warm-up allocates
    // nothing on the heap.
    static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { FramePool::Free(frame, size); }

    Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    coro::suspend_always yield_value(std::nullptr_t) {
        current = std::monostate{};
        return {};
    }
    coro::suspend_always yield_value(WaitForSeconds w) {
        current = w;
        return {};
    }
    coro::suspend_always yield_value(WaitForSecondsRealtime w) {
        current = w;
        return {};
    }
    coro::suspend_always yield_value(WaitUntil w) {
        current = std::move(w);
        return {};
    }
    coro::suspend_always yield_value(WaitWhile w) {
        current = std::move(w);
        return {};
    }
    coro::suspend_always yield_value(Routine&& r) {
        current.emplace<Routine>(std::move(r));
        return {};
    }
    coro::suspend_always yield_value(RoutineHandle h) {
        current = std::move(h);
        return {};
    }

    Yield current;
};

} // namespace engine
