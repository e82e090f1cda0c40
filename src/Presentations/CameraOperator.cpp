/*
 * Shifts a camera so that the point it looks at on a horizontal plane lands on a target.
 * CalcOffsetVectorFromCamera supplies the shift for all three ways of moving: the immediate and
 * the eased focus compute it once, while tracking computes it anew each step. The camera is looked
 * up at each use, and once it is gone, moves do nothing.
 */
#include "Presentations/CameraOperator.h"

#include "Math/MPlane.h"
#include "Utils/MathUtil.h"
#include "core/Mathf.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "tween/Tween.h"

namespace game {

using engine::Vec3;

CameraOperator::CameraOperator(engine::Transform& camera) : _camera(&camera.sceneObject()) {}

Vec3 CameraOperator::GetPosition() const {
    engine::SceneObject* o = _camera.get();
    return o ? o->transform().position() : Vec3::Zero();
}

void CameraOperator::SetPosition(Vec3 p) {
    if (engine::SceneObject* o = _camera.get()) o->transform().SetPosition(p);
}

Vec3 CameraOperator::CalcOffsetVectorFromCamera(Vec3 target) const {
    engine::SceneObject* o = _camera.get();
    if (!o) return Vec3::Zero();
    MPlane plane({0.0f, target.y, 0.0f}, Vec3::Up());
    // A camera at (0, 10, 0) looking along (0, -1, 1) meets the plane y = 0 at (0, 0, 10); a
    // target at (3, 0, 12) then gives the offset (3, 0, 2).
    Vec3 i = MathUtil::CalcIntersectOnPlane(o->transform().position(), o->transform().forward(), plane);
    return target - i;
}

void CameraOperator::FocusCameraImmediately(Vec3 targetPosition) {
    SetPosition(GetPosition() + CalcOffsetVectorFromCamera(targetPosition));
}

float CameraOperator::TrackFactor(float remaining, float duration) {
    // Halfway through, r = 0.5 gives 0.925, so 7.5 % of the gap closes in that step. The clamp
    // covers the last step, where `remaining` is below zero.
    float r = engine::Mathf::Clamp01(remaining / duration);
    return engine::Mathf::Clamp01(0.85f + (1.0f - 0.85f) * r);
}

engine::Routine CameraOperator::CoFocusCamera(Vec3 targetPosition, float duration, engine::Ease ease) {
    _operating = true;
    Vec3 from = GetPosition();
    // Fixed at the start: a target that moves during the tween is not followed.
    Vec3 to = from + CalcOffsetVectorFromCamera(targetPosition);
    engine::Ref<engine::SceneObject> camera = _camera;
    engine::TweenHandle tween = engine::Tween::To(0.0f, 1.0f, duration, [camera, from, to](float v) {
                                    v = engine::Mathf::Clamp01(v);
                                    if (engine::SceneObject* o = camera.get())
                                        o->transform().SetPosition(from + (to - from) * v);
                                }).SetEase(ease);
    co_yield tween.Wait();
    _operating = false;
}

engine::Routine CameraOperator::CoTrackDownCamera(std::function<Vec3()> getPositionDelegate, float duration) {
    _operating = true;
    float remaining = duration;
    // Ends only as ManualUpdate supplies time; with a delta of 0 `remaining` never falls.
    while (remaining >= 0.0f) {
        remaining -= _deltaTime;
        Vec3 off = CalcOffsetVectorFromCamera(getPositionDelegate());
        Vec3 c = GetPosition();
        float k = TrackFactor(remaining, duration);
        // Equals c + off * (1 - k): a gap of 4 with k = 0.925 moves the camera by 0.3.
        SetPosition((c + off) + (c - (c + off)) * k);
        co_yield nullptr;
    }
    _operating = false;
}

} // namespace game
