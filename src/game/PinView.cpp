/*
 * Turns a pin's trigger contacts into one-time callbacks and launches the pin when it is pushed.
 * Awake wires both trigger handlers to the enter methods and builds the hit-stop player that
 * Update advances. Initialize installs the callbacks and rearms the two first-contact flags.
 * Thrust applies the push and starts a delayed tween of the body's mass.
 */
#include "game/PinView.h"

#include "Views/TriggerHandler.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Time.h"
#include "game/PlayerView.h"
#include "resources/ComponentRegistry.h"

namespace game {

using engine::Quat;
using engine::Vec3;

ROLLPAINT_COMPONENT(PinView)

void PinView::DeclareFields(engine::FieldList<PinView>& f) {
    f.Add("_rigidbody", &PinView::_rigidbody);
    f.Add("_triggerHandler", &PinView::_triggerHandler);
    f.Add("_waterTriggerHandler", &PinView::_waterTriggerHandler);
    f.Add("_collider", &PinView::_collider);
    f.Add("_footCollider", &PinView::_footCollider);
}

void PinView::Awake() {
    auto path = [this] { return sceneObject().Path(); }; // for error lines only
    if (TriggerHandler* h = _triggerHandler.get()) {
        // Holds a Ref rather than a bare this, so a handler that outlives the pin finds null and
        // does nothing.
        h->onEnter = [self = engine::Ref<PinView>(this)] {
            if (PinView* pin = self.get()) pin->OnTriggerEnterPlayer();
        };
        h->Setup<PlayerView>();
    } else {
        engine::Log::Error("[PinView] " + path() + ": _triggerHandler is not set");
    }
    if (TriggerHandler* h = _waterTriggerHandler.get()) {
        h->onEnter = [self = engine::Ref<PinView>(this)] {
            if (PinView* pin = self.get()) pin->OnTriggerEnterWater();
        };
        h->Setup("Water");
    } else {
        engine::Log::Error("[PinView] " + path() + ": _waterTriggerHandler is not set");
    }
    if (!_rigidbody) engine::Log::Error("[PinView] " + path() + ": _rigidbody is not set");
    std::vector<engine::Collider*> colliders;
    // An unset collider is left out, so the list holds one entry or none.
    if (engine::Collider* c = _collider.get()) colliders.push_back(c);
    _hitStop = std::make_unique<HitStopPlayer>(_rigidbody.get(), colliders);
}

void PinView::Update() {
    if (_hitStop) _hitStop->ManualUpdate(engine::Time::deltaTime());
}

// Calling this again replaces both callbacks and lets each fire once more. Either may be empty: a
// contact then still spends its flag but calls nothing.
void PinView::Initialize(std::function<void()> onTriggerEnterPlayerFirst,
                         std::function<void()> onTriggerEnterWaterFirst) {
    _onTriggerEnterPlayerFirst = std::move(onTriggerEnterPlayerFirst);
    _onTriggerEnterWaterFirst = std::move(onTriggerEnterWaterFirst);
    _triggeredEnterPlayer = false;
    _triggeredEnterWater = false;
}

void PinView::Thrust(Vec3 force) {
    engine::Rigidbody* body = _rigidbody.get();
    if (!body) {
        engine::Log::Error("[PinView] " + sceneObject().Path() + ": Thrust without a _rigidbody");
        return;
    }
    // Height is dropped so that the tilt axis is level and at right angles to the push. A force of
    // (0, 0, 10) gives h = (0, 0, 1) and axis (-1, 0, 0), about which a positive angle lifts the
    // push: at 45 degrees it becomes roughly (0, 7.1, 7.1).
    Vec3 h = Vec3(force.x, 0.0f, force.z).Normalized();
    Vec3 axis = Vec3::Cross(h, Vec3::Up());
    Quat tilt = Quat::AngleAxis(engine::Random::Range(45.0f, 80.0f), axis);
    Quat twist = Quat::AngleAxis(engine::Random::Range(-5.0f, 5.0f), Vec3::Up());
    // The twist acts first, turning the push up to 5 degrees to either side, and the tilt then
    // raises it. Both are rotations, so the strength of the force is unchanged.
    body->AddForce(tilt * (twist * force), engine::ForceMode::Impulse);
    body->AddTorque({90.0f, 0.0f, 0.0f}, engine::ForceMode::Impulse);

    // Growth starts from the mass at this call, so a Thrust after an earlier growth has finished
    // multiplies the grown mass again.
    float m = body->mass();
    engine::Ref<engine::Rigidbody> target = body;
    // Linked to the pin: a destroyed pin's growth stops rather than touching a dead body.
    _massTween = engine::Tween::To(scene(), m, m * MassGrowthFactor, MassGrowthDuration,
                                   [target](float mass) {
                                       // The body is looked up at each tween step, since it may be
                                       // gone while the pin remains.
                                       if (engine::Rigidbody* b = target.get()) b->SetMass(mass);
                                   })
                     .SetDelay(MassGrowthDelay)
                     .SetLink(this);
}

void PinView::HitStop(float /*duration*/, float /*delay*/) {}

Vec3 PinView::rigidbodyPosition() const {
    engine::Rigidbody* body = _rigidbody.get();
    return body ? body->position() : transform().position();
}

void PinView::OnTriggerEnterPlayer() {
    // Comes before the first-contact test, so the foot collider is switched off at every reported
    // contact, not just the first.
    if (engine::Collider* foot = _footCollider.get()) foot->SetEnabled(false);
    if (_triggeredEnterPlayer) return;
    // Set before the callback runs, so a contact reported from inside it cannot fire it twice.
    _triggeredEnterPlayer = true;
    if (_onTriggerEnterPlayerFirst) _onTriggerEnterPlayerFirst();
}

void PinView::OnTriggerEnterWater() {
    if (_triggeredEnterWater) return;
    // Spent before the call for the same reason as the player flag; the two flags are independent,
    // so a pin can report both contacts.
    _triggeredEnterWater = true;
    if (_onTriggerEnterWaterFirst) _onTriggerEnterWaterFirst();
}

} // namespace game
