/*
 * Steps a coroutine through its handle, which a Routine solely owns: destroying or overwriting the
 * Routine destroys the frame.
 */
#include "Routine.h"

#include "core/Log.h"

#include <exception>

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (_handle) _handle.destroy();
        _handle = o._handle;
        o._handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

bool Routine::MoveNext() {
    if (!_handle || _handle.done()) return false;
    // Dropping the old yield first leaves monostate behind when this step runs to the end.
    _handle.promise().current = std::monostate{};
    _handle.resume();
    return !_handle.done();
}

const Yield& Routine::Current() const {
    static const Yield none;
    return _handle ? _handle.promise().current : none;
}

Yield Routine::TakeCurrent() {
    if (!_handle) return {};
    Yield y = std::move(_handle.promise().current);
    // A moved-from variant still holds its old alternative, so it is reset explicitly.
    _handle.promise().current = std::monostate{};
    return y;
}

bool Routine::IsDone() const {
    return !_handle || _handle.done();
}

void RoutinePromise::unhandled_exception() {
    // No exception crosses a routine: log it and let the routine end.
    try {
        // Rethrows the exception in flight to learn its type; afterwards the coroutine reaches its
        // final suspend and MoveNext returns false.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("[Routine] Unhandled exception: ") + e.what());
    } catch (...) {
        Log::Error("[Routine] Unhandled exception");
    }
}

} // namespace engine
