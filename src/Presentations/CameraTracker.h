#pragma once
// Moves a camera rig's root after a target, keeping the base offset measured at start-up plus
// a custom offset. y and z close a fixed fraction of their distance per step; x closes less
// while the sideways distance is small against the total offset, so small swerves of the
// target barely turn into camera motion.
#include "core/Ref.h"
#include "core/Vec3.h"

namespace engine {
class SceneObject;
class Transform;
} // namespace engine

namespace game {

class CameraView;

class CameraTracker {
public:
    CameraTracker(CameraView* camera, engine::Transform* target);

    /// While true, ManualUpdate does nothing.
    bool stopUpdatePosition = false;

    /// Measures the base offset: rig position minus target position.
    void Initialize();
    void SetOffset(engine::Vec3 offset) { _customOffset = offset; }
    void SetFOV(int value);
    void SetSpeed(float value) { _speed = value; }
    void ManualUpdate(float deltaTime);
    void FocusImmediately();
    /// Shakes the shake root along the camera's forward direction for 0.25 s.
    void Shake(float strength);

    engine::Vec3 forward() const;
    engine::Vec3 position() const;
    engine::Vec3 offset() const { return _offset; }
    engine::Vec3 customOffset() const { return _customOffset; }
    float speed() const { return _speed; }

    /// Sideways easing factor for a sideways distance `dx` under total offset `o`: |dx| over
    /// half the offset's length, clamped to 0..1. A zero offset has no scale to compare
    /// against, so x then follows like y and z (1).
    static float SidewaysFactor(float dx, engine::Vec3 o);

private:
    engine::Transform* RigRoot() const;
    engine::Transform* Target() const;

    engine::Ref<CameraView> _camera;
    engine::Ref<engine::SceneObject> _target;
    engine::Vec3 _offset;
    float _speed = 0.0f;
    engine::Vec3 _customOffset;
};

} // namespace game
