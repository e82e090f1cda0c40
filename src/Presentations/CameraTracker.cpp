/*
 * Eases a camera rig towards the target's position plus the measured and the custom offset.
 * Initialize has to run once rig and target stand in their starting places, since it takes the
 * base offset from them, and the speed is 0 until SetSpeed, so ManualUpdate moves nothing before
 * that. Rig and target are looked up on each call, and a missing one makes the call do nothing.
 * The field of view, forward and position come from the view's main camera, not from the rig root.
 */
#include "Presentations/CameraTracker.h"

#include "core/Log.h"
#include "core/Mathf.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "game/CameraView.h"
#include "render/Camera.h"

#include <cmath>

namespace game {

using engine::Vec3;

CameraTracker::CameraTracker(CameraView* camera, engine::Transform* target)
    : _camera(camera), _target(target ? &target->sceneObject() : nullptr) {
    // A missing argument is only logged; the object is still built, and later calls test for null.
    if (!camera) engine::Log::Error("[CameraTracker] no CameraView given");
    if (!target) engine::Log::Error("[CameraTracker] no target given");
}

engine::Transform* CameraTracker::RigRoot() const {
    CameraView* v = _camera.get();
    return v ? &v->transform() : nullptr;
}

engine::Transform* CameraTracker::Target() const {
    engine::SceneObject* o = _target.get();
    return o ? &o->transform() : nullptr;
}

void CameraTracker::Initialize() {
    engine::Transform *rig = RigRoot(), *target = Target();
    if (rig && target) _offset = rig->position() - target->position();
}

void CameraTracker::SetFOV(int value) {
    CameraView* v = _camera.get();
    if (engine::Camera* c = v ? v->main() : nullptr) c->fieldOfView = static_cast<float>(value);
}

float CameraTracker::SidewaysFactor(float dx, Vec3 o) {
    float half = 0.5f * o.Magnitude();
    // Written as a negation so that a NaN length also ends here.
    if (!(half > 0.0f)) return 1.0f;
    // For o = (0, 6, -8) the length is 10 and half is 5, so dx = 2 gives 0.4.
    return engine::Mathf::Clamp01(std::fabs(dx) / half);
}

void CameraTracker::ManualUpdate(float deltaTime) {
    if (stopUpdatePosition) return;
    engine::Transform *rig = RigRoot(), *target = Target();
    if (!rig || !target) return;
    Vec3 o = _offset + _customOffset;
    Vec3 c = rig->position();
    Vec3 g = target->position() + o;
    // The clamp keeps a long frame from carrying the rig past its goal: speed 5 and 0.02 s give
    // 0.1, while 0.5 s gives 1 and not 2.5.
    float t = engine::Mathf::Clamp01(_speed * deltaTime);
    float k = SidewaysFactor(g.x - c.x, o);
    // With t = 0.1 and k = 0.4, a sideways gap of 2 closes by 0.08, where y or z would close by
    // 0.2.
    rig->SetPosition({c.x + (g.x - c.x) * t * k, c.y + (g.y - c.y) * t, c.z + (g.z - c.z) * t});
}

void CameraTracker::FocusImmediately() {
    engine::Transform *rig = RigRoot(), *target = Target();
    // Jumps the whole way on all axes, even while stopUpdatePosition is set.
    if (rig && target) rig->SetPosition(target->position() + _offset + _customOffset);
}

void CameraTracker::Shake(float strength) {
    if (CameraView* v = _camera.get()) v->Shake(strength);
}

Vec3 CameraTracker::forward() const {
    CameraView* v = _camera.get();
    engine::Camera* c = v ? v->main() : nullptr;
    return c ? c->transform().forward() : Vec3::Forward();
}

Vec3 CameraTracker::position() const {
    CameraView* v = _camera.get();
    engine::Camera* c = v ? v->main() : nullptr;
    return c ? c->transform().position() : Vec3::Zero();
}

} // namespace game
