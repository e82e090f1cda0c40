#pragma once
// Freezes a body for a short time after an optional delay, then lets it go on with the
// velocity it had. The owner steps it; between two accepted requests lies a cooldown of
// 1 − duration seconds.
#include "core/Ref.h"
#include "core/Vec3.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"

#include <vector>

namespace game {

class HitStopPlayer {
public:
    explicit HitStopPlayer(engine::Rigidbody* rigidbody);
    HitStopPlayer(engine::Rigidbody* rigidbody, const std::vector<engine::Collider*>& colliders);

    /// Asks for a freeze of `duration` seconds starting `delay` seconds from now. Ignored while
    /// the cooldown runs; a running freeze is neither restarted nor extended.
    void Play(float duration, float delay);
    void ManualUpdate(float deltaTime);

    bool playing() const { return _playing; }

private:
    void StopRigidbody();
    void ResumeRigidbody();
    void SetColliderActive(bool active);

    engine::Ref<engine::Rigidbody> _rigidbody;
    std::vector<engine::Ref<engine::Collider>> _colliders;
    bool _playing = false;
    engine::Vec3 _angularVelocityForResume;
    engine::Vec3 _velocityForResume;
    float _interval = 0.0f;
    float _delay = 0.0f;
    float _duration = 0.0f;
    bool _stopping = false;
};

} // namespace game
