#pragma once
// Conversions between the engine's math types and Bullet's. Only physics sources include it.
#include "core/Quat.h"
#include "core/Vec3.h"

#include <btBulletDynamicsCommon.h>

namespace engine::physics {

inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(Vec3 position, Quat rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

} // namespace engine::physics
