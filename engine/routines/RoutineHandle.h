#pragma once
#include <memory>

namespace engine {

struct RoutineState;

/// Handle of a routine running on the scheduler: can be tested, waited on (yield it) and
/// stopped. A default handle refers to nothing and counts as finished.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : _state(std::move(state)) {}

    /// True while the routine has neither finished nor been stopped.
    bool IsRunning() const;
    bool IsDone() const { return !IsRunning(); }
    explicit operator bool() const { return static_cast<bool>(_state); }
    bool operator==(const RoutineHandle& o) const { return _state == o._state; }

    RoutineState* state() const { return _state.get(); }

private:
    std::shared_ptr<RoutineState> _state;
};

} // namespace engine
