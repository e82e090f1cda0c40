/*
 * Registers the tangent frame component with its fields and computes the frame's point.
 */
#include "Presentations/TangentPlane.h"

#include "core/Transform.h"
#include "resources/ComponentRegistry.h"

namespace game {

ROLLPAINT_COMPONENT(TangentPlane)

void TangentPlane::DeclareFields(engine::FieldList<TangentPlane>& f) {
    f.Add("radius", &TangentPlane::radius);
    f.Add("position", &TangentPlane::position);
    f.Add("dir", &TangentPlane::dir);
    f.Add("idDebug", &TangentPlane::idDebug);
}

engine::Vec3 TangentPlane::o() const {
    // `position` is not normalised here, so its length counts: the default fields give an offset
    // of (0.625, 0.625, 0.625).
    return transform().position() + ((position * radius) * 0.5f) * 1.25f;
}

} // namespace game
