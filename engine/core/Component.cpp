#include "Component.h"

#include "Scene.h"

namespace engine {

void Component::SetEnabled(bool enabled) {
    if (enabled == _enabled || IsDestroyed()) return;
    _enabled = enabled;
    // Under an inactive object only the flag is stored; the scene is not told.
    if (!_owner->activeInHierarchy()) return;
    if (enabled)
        _owner->scene().Wake(this);
    else
        _owner->scene().Disable(this);
}

} // namespace engine
