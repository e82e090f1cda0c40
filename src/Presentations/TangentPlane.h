#pragma once
// Describes a local frame on a sphere for looking at geometry: a point off the sphere's
// centre in the direction `position`, with `dir` as the forward direction in the plane.
#include "core/Component.h"
#include "core/Vec3.h"
#include "resources/FieldList.h"

namespace game {

class TangentPlane : public engine::Component {
public:
    float radius = 1.0f;
    engine::Vec3 position{1, 1, 1};
    engine::Vec3 dir{0, 0, 1};
    bool idDebug = true;

    /// The plane's point: world position + position × radius × 0.5 × 1.25.
    engine::Vec3 o() const;
    engine::Vec3 nY() const { return position.Normalized(); }
    engine::Vec3 nZ() const { return dir.Normalized(); }
    engine::Vec3 nX() const {
        return engine::Vec3::Cross(position.Normalized(), dir.Normalized()).Normalized();
    }

    static void DeclareFields(engine::FieldList<TangentPlane>& f);
};

} // namespace game
