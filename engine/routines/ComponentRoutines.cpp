// Component's routine calls and the scene's scheduler. They belong to core classes but reach the
// scheduler, a routines type, so they are defined here, a layer above the core.
#include "RoutineScheduler.h"
#include "core/Assert.h"
#include "core/Component.h"
#include "core/Log.h"
#include "core/Scene.h"

namespace engine {

RoutineScheduler& Scene::routines() {
    if (!_routines) _routines = std::make_unique<RoutineScheduler>();
    return static_cast<RoutineScheduler&>(*_routines);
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
