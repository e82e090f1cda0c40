#pragma once
// Moves a camera without turning it so that its line of sight passes through a point, measured
// on the horizontal plane at the point's height: at once, eased over a duration, or by
// tracking a moving point with a correction that grows as the duration runs out. The owner
// calls ManualUpdate every frame (the tracking advances by the time given there) and keeps the
// operator alive while its routines run.
#include "core/Ref.h"
#include "core/Vec3.h"
#include "routines/Routine.h"
#include "tween/Ease.h"

#include <functional>

namespace engine {
class SceneObject;
class Transform;
} // namespace engine

namespace game {

class CameraOperator {
public:
    explicit CameraOperator(engine::Transform& camera);

    /// True while a tracking or focusing routine runs.
    bool operating() const { return _operating; }

    void ManualUpdate(float deltaTime) { _deltaTime = deltaTime; }
    engine::Vec3 GetPosition() const;

    /// Tracks the point `getPositionDelegate` gives for `duration` seconds of the times given
    /// to ManualUpdate, closing a share of the gap each frame that grows from almost nothing
    /// to 15 %.
    engine::Routine CoTrackDownCamera(std::function<engine::Vec3()> getPositionDelegate, float duration);
    /// Moves the camera onto `targetPosition` over `duration` seconds with `ease`; an easing
    /// that overshoots is cut off at both ends.
    engine::Routine CoFocusCamera(engine::Vec3 targetPosition, float duration, engine::Ease ease);
    void FocusCameraImmediately(engine::Vec3 targetPosition);

    /// The tracking factor for `remaining` of `duration` seconds: the share of the gap left
    /// open in a step, 1 − 0.85 × (1 − r) with r = remaining / duration clamped to 0..1.
    static float TrackFactor(float remaining, float duration);

private:
    engine::Vec3 CalcOffsetVectorFromCamera(engine::Vec3 target) const;
    void SetPosition(engine::Vec3 p);

    engine::Ref<engine::SceneObject> _camera;
    float _deltaTime = 0.0f;
    bool _operating = false;
};

} // namespace game
