#pragma once
#include "core/SceneObject.h"

namespace game {

/// Sets `component` to the object's T (or nullptr) and reports whether there was one.
template <class T> bool TryGetComponent(const engine::SceneObject& self, T*& component) {
    component = self.GetComponent<T>();
    return component != nullptr;
}

} // namespace game
