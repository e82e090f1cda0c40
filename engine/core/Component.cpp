#include "Component.h"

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

} // namespace engine
