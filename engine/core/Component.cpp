#include "Component.h"

#include "Assert.h"
#include "Scene.h"

namespace engine {

void Component::SetEnabled(bool enabled) {
    if (enabled == _enabled || IsDestroyed()) return;
    _enabled = enabled;
    if (!_owner->activeInHierarchy()) return;
    if (enabled)
        _owner->scene().Wake(this);
    else
        _owner->scene().Disable(this);
}

bool Component::isActiveAndEnabled() const {
    return _enabled && !IsDestroyed() && _owner && _owner->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    ENGINE_ASSERT(!IsDestroyed(), "StartRoutine on a destroyed component");
    ENGINE_ASSERT(IsDestroyed() || _owner->activeInHierarchy(),
                  "StartRoutine on a component of an inactive object");
    if (IsDestroyed() || !_owner->activeInHierarchy()) {
        Log::Error("[Component] Cannot start a routine on inactive or destroyed " + _owner->Path());
        return {};
    }
    _hadRoutines = true;
    return _owner->scene().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    _owner->scene().routines().Stop(handle);
}

void Component::StopAllRoutines() {
    _owner->scene().routines().StopAll(this);
}

void Component::CallDelayed(float delay, std::function<void()> call) {
    ENGINE_ASSERT(!IsDestroyed(), "CallDelayed on a destroyed component");
    ENGINE_ASSERT(static_cast<bool>(call), "CallDelayed: no function to call");
    _hadRoutines = true;
    _owner->scene().routines().CallDelayed(this, delay, std::move(call));
}

} // namespace engine
