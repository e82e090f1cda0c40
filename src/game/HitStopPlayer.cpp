/*
 * Play records a request, and ManualUpdate counts down its delay and then its duration, stopping
 * the body in between and giving back the saved velocities at the end. The cooldown runs beside
 * both, from the moment of the request.
 */
#include "game/HitStopPlayer.h"

#include <algorithm>

namespace game {

HitStopPlayer::HitStopPlayer(engine::Rigidbody* rigidbody) : _rigidbody(rigidbody) {}

HitStopPlayer::HitStopPlayer(engine::Rigidbody* rigidbody, const std::vector<engine::Collider*>& colliders)
    : _rigidbody(rigidbody), _colliders(colliders.begin(), colliders.end()) {}

void HitStopPlayer::Play(float duration, float delay) {
    if (_interval > 0.0f) return;
    // A duration of 0.2 gives a cooldown of 0.8 s; from 1 s upward it is zero. It is set before
    // the _playing test, so a request during a freeze still renews the cooldown.
    _interval = std::max(1.0f - duration, 0.0f);
    if (_playing) return;
    _playing = true;
    _delay = delay;
    _duration = duration;
}

void HitStopPlayer::ManualUpdate(float deltaTime) {
    _interval -= deltaTime;
    if (!_playing) return;
    _delay -= deltaTime;
    if (_delay > 0.0f) return;
    if (!_stopping) {
        _stopping = true;
        StopRigidbody();
    }
    // The step that stops the body already counts: with 0.02 s steps, a duration of 0.05 ends in
    // the third step.
    _duration -= deltaTime;
    if (_duration > 0.0f) return;
    ResumeRigidbody();
    _playing = false;
    _stopping = false;
}

void HitStopPlayer::StopRigidbody() {
    engine::Rigidbody* body = _rigidbody.get();
    if (body) {
        // Both velocities must be read before they are zeroed, as ResumeRigidbody restores these
        // copies.
        _angularVelocityForResume = body->angularVelocity();
        _velocityForResume = body->velocity();
        body->SetAngularVelocity(engine::Vec3::Zero());
        body->SetVelocity(engine::Vec3::Zero());
        body->SetIsKinematic(true);
    }
    SetColliderActive(true);
}

void HitStopPlayer::ResumeRigidbody() {
    if (engine::Rigidbody* body = _rigidbody.get()) {
        body->SetAngularVelocity(_angularVelocityForResume);
        body->SetVelocity(_velocityForResume);
        body->SetIsKinematic(false);
    }
    SetColliderActive(true);
}

void HitStopPlayer::SetColliderActive(bool active) {
    for (const auto& c : _colliders)
        if (engine::Collider* collider = c.get()) collider->SetEnabled(active);
}

} // namespace game
