#pragma once
#include "core/Vec3.h"

namespace game {

/// A plane through `onPoint` with `normal` (not normalised: its length is used as it comes).
/// The side the normal points to is above the plane.
class MPlane {
public:
    MPlane(engine::Vec3 onPoint, engine::Vec3 normal) : _onPoint(onPoint), _normal(normal) {}

    engine::Vec3 onPoint() const { return _onPoint; }
    engine::Vec3 normal() const { return _normal; }
    engine::Vec3 normalPoint() const { return _onPoint + _normal; }

private:
    const engine::Vec3 _onPoint;
    const engine::Vec3 _normal;
};

} // namespace game
