/*
 * Small free functions that replace, add to or scale components of a vector. Arguments are taken
 * by value, so the caller's vector stays unchanged and the result has to be used.
 */
#pragma once
// Component-wise operations that return modified copies.
#include "core/Vec2.h"
#include "core/Vec3.h"

namespace game {

inline engine::Vec3 SetX(engine::Vec3 self, float value) {
    return {value, self.y, self.z};
}
inline engine::Vec3 SetY(engine::Vec3 self, float value) {
    return {self.x, value, self.z};
}
inline engine::Vec3 SetZ(engine::Vec3 self, float value) {
    return {self.x, self.y, value};
}
inline engine::Vec3 AddX(engine::Vec3 self, float value) {
    return {self.x + value, self.y, self.z};
}
inline engine::Vec3 AddY(engine::Vec3 self, float value) {
    return {self.x, self.y + value, self.z};
}
inline engine::Vec3 AddZ(engine::Vec3 self, float value) {
    return {self.x, self.y, self.z + value};
}
inline engine::Vec2 AddX(engine::Vec2 self, float value) {
    return {self.x + value, self.y};
}
inline engine::Vec2 AddY(engine::Vec2 self, float value) {
    return {self.x, self.y + value};
}
// Keeps the height of `self`: (1, 2, 3) with (7, 8, 9) gives (7, 2, 9).
inline engine::Vec3 SetXZ(engine::Vec3 self, engine::Vec3 value) {
    return {value.x, self.y, value.z};
}
inline engine::Vec3 Mull(engine::Vec3 self, float x, float y, float z) {
    return {self.x * x, self.y * y, self.z * z};
}
// Multiplies matching components, neither a dot nor a cross product: (1, 2, 3) and (4, 5, 6) give
// (4, 10, 18).
inline engine::Vec3 Mull(engine::Vec3 self, engine::Vec3 other) {
    return {self.x * other.x, self.y * other.y, self.z * other.z};
}

} // namespace game
