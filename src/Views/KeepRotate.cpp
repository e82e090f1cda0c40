/*
 * Sets the object's rotation back to identity on each update, undoing any inherited turn.
 */
#include "Views/KeepRotate.h"

#include "core/Transform.h"
#include "resources/ComponentRegistry.h"

namespace game {

ROLLPAINT_COMPONENT(KeepRotate)

void KeepRotate::Update() {
    transform().SetRotation(engine::Quat::Identity());
}

} // namespace game
