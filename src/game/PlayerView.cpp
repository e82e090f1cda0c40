#include "game/PlayerView.h"

#include "ui/Image.h"

#include "Extensions/VectorExtensions.h"
#include "Utils/PhysicsUtil.h"
#include "core/Log.h"
#include "core/Mathf.h"
#include "core/Random.h"
#include "core/Transform.h"
#include "game/FxPlayer.h"
#include "game/PaintMixer.h"
#include "physics/Collision.h"
#include "physics/Physics.h"
#include "resources/ComponentRegistry.h"

#include <cmath>
#include <limits>

namespace game {

using engine::Vec3;

ROLLPAINT_COMPONENT(PlayerView)

void PlayerView::DeclareFields(engine::FieldList<PlayerView>& f) {
    f.Add("_rigidbody", &PlayerView::_rigidbody);
    f.Add("_hitFxRoot", &PlayerView::_hitFxRoot);
    f.Add("_rippleFxRoot", &PlayerView::_rippleFxRoot);
    f.Add("_paint", &PlayerView::_paint);
    f.Add("_renderer", &PlayerView::_renderer);
    f.Add("_meshFilter", &PlayerView::_meshFilter);
    f.Add("_forceSensitivity", &PlayerView::_forceSensitivity);
    f.Add("_speed", &PlayerView::_speed);
    f.Add("_throwForce", &PlayerView::_throwForce);
    f.Add("_hitFxTemplate", &PlayerView::_hitFxTemplate);
}

Vec3 PlayerView::rigidbodyPosition() const {
    engine::Rigidbody* body = _rigidbody.get();
    return body ? body->position() : transform().position();
}

void PlayerView::SetRippleActive(bool active) {
    if (engine::SceneObject* ripple = _rippleFxRoot.get()) ripple->SetActive(active);
}

void PlayerView::Initialize() {
    enableHitStop = false;
    _onFloor = false;
    // Cleared nowhere else: Setup and ResetDraw leave it alone, so a ball painted once stays
    // marked from level to level.
    _drawn = false;
    // A ball initialised again replaces its hit effects rather than keeping two pools.
    if (_hitFxPlayer) _hitFxPlayer->Dispose();
    // Reset even when no new pool follows, so that PlayHitFx finds null and returns instead of
    // using a disposed pool.
    _hitFxPlayer.reset();
    engine::SceneObject* hitRoot = _hitFxRoot.get();
    if (hitRoot && _hitFxTemplate) {
        _hitFxPlayer = std::make_unique<FxPlayer>(&hitRoot->transform(), _hitFxTemplate, HitFxPoolSize);
        _hitFxPlayer->Initialize();
    }
    _hitStop = std::make_unique<HitStopPlayer>(_rigidbody.get());
    SetRippleActive(false);
    PaintMixer* paint = _paint.get();
    // The paint is initialised before its texture is asked for below; without a texture the
    // material keeps the one it has.
    if (paint) paint->Init();
    if (engine::Renderer* renderer = _renderer.get()) {
        _material = renderer->material();
        if (paint && paint->renderTexture()) _material->SetMainTexture(paint->renderTexture());
    }
}

Vec3 PlayerView::RestingStart() const {
    // Solids only: the people's volumes, the fail area and the water are not a deck, nor is
    // anything on a body (the ball itself, wherever the last level left it; a pin).
    const bool triggers = engine::Physics::queriesHitTriggers();
    engine::Physics::SetQueriesHitTriggers(false);
    const Vec3 start = ThrowStart();
    // From well above: from close by, Bullet's ray test misses long thin boxes.
    Vec3 from = start + Vec3::Up() * DeckRayHeadroom;
    float length = DeckRayHeadroom + start.y + DeckSearchDepth;
    Vec3 rest = Vec3::Up() * Radius;
    engine::RayHit hit;
    for (int i = 0;
         i < 6 && length > 0.0f && engine::Physics::Raycast(engine::Ray(from, Vec3::Down()), hit, length);
         ++i) {
        // What lies above the throw's start (a gate overhead) is looked past.
        if (hit.collider && !hit.collider->attachedRigidbody() && hit.point.y <= start.y) {
            rest = hit.point + Vec3::Up() * Radius;
            break;
        }
        length -= hit.distance + 1e-3f;
        from = hit.point + Vec3::Down() * 1e-3f;
    }
    engine::Physics::SetQueriesHitTriggers(triggers);
    return rest;
}

void PlayerView::Setup() {
    const Vec3 rest = RestingStart();
    transform().SetPosition(rest);
    transform().SetRotation(engine::Quat::Identity());
    if (engine::Rigidbody* body = _rigidbody.get()) {
        body->SetPosition(rest);
        body->SetRotation(engine::Quat::Identity());
    }
    _acceleration = 1.0f;
    SetHitFxScale(1.0f);
    ResetForce();
    _enteredWater = false;
    _enteredWaterJust = false;
    SetRippleActive(false);
    disableBackInput = false;
}

void PlayerView::Thrown() {
    Vec3 start = ThrowStart();
    transform().SetPosition(start);
    engine::Rigidbody* body = _rigidbody.get();
    if (!body) return;
    body->SetPosition(start);
    Vec3 direction = engine::Quat::AngleAxis(-10.0f, Vec3::Right()) * Vec3::Forward();
    body->AddForce(direction * _throwForce, engine::ForceMode::Impulse);
}

// Works as a pull towards a target velocity, because drag and drive share the same factor.
// Forward, the sum is ZDrag · (target − speed): with acceleration 1, speed setting 10 and no drag
// input the target is 10, so a ball moving at 4 gets 20 · 6 = 120. The result is only returned;
// the caller passes it to AddForce.
Vec3 PlayerView::CalcForceByInput(engine::Vec2 drag) const {
    engine::Rigidbody* body = _rigidbody.get();
    Vec3 v = body ? body->velocity() : Vec3::Zero();
    Vec3 f = Vec3::Zero();
    float up = Vec3::Dot(v, Vec3::Up());
    // Only rising is damped. A falling ball gets no vertical force from here.
    if (up > 0.0f) f = f + Vec3::Up() * (-YDrag * up);
    f = f + Vec3::Right() * (-XDrag * Vec3::Dot(v, Vec3::Right()));
    f = f + Vec3::Forward() * (-ZDrag * Vec3::Dot(v, Vec3::Forward()));
    f = f + Vec3::Right() * (drag.x * HorizontalInputScale * _forceSensitivity);
    // The lower limit decides whether the player can reverse: −0.1 gives a factor of 1 − 4.5 =
    // −3.5, a backward target, while a limit of 0 keeps the target at the plain speed or above. A
    // full forward drag of 1 gives a factor of 46.
    float dy = engine::Mathf::Clamp(drag.y, disableBackInput ? 0.0f : -0.1f, 1.0f);
    float target = _acceleration * _speed * (1.0f + VerticalInputScale * dy);
    return f + Vec3::Forward() * (target * ZDrag);
}

Vec3 PlayerView::CalcCurrentBuoyancy() const {
    if (!PhysicsUtil::IsUnderPlane(_waterSurface, transform().position(), Radius)) return Vec3::Zero();
    engine::Rigidbody* body = _rigidbody.get();
    if (!body) return Vec3::Zero();
    Vec3 lift = PhysicsUtil::CalcBuoyancy(_waterSurface, body->position(), Radius,
                                          engine::Physics::gravity().y, 1.0f);
    // Multiplying by mass makes the slowdown the same for a light and a heavy ball. It acts on the
    // whole velocity, so water brakes rolling as well as bobbing.
    return lift + body->velocity() * (-WaterDrag * body->mass());
}

void PlayerView::ManualFixedUpdate(float deltaTime) {
    // Entry is noticed once per level: _enteredWater stays set until Setup, even if the ball
    // leaves the water, while _enteredWaterJust lasts until ManualLateUpdate.
    if (!_enteredWater && PhysicsUtil::IsUnderPlane(_waterSurface, transform().position(), Radius)) {
        _enteredWater = true;
        _enteredWaterJust = true;
        SetRippleActive(true);
    }
    // The sum is applied but not emptied here; a second call without ManualLateUpdate in between
    // would apply the same forces again.
    if (engine::Rigidbody* body = _rigidbody.get()) body->AddForce(_force, engine::ForceMode::Force);
    if (_hitStop) _hitStop->ManualUpdate(deltaTime);
}

// _onFloor is left out on purpose of its meaning: it is a lasting state kept by the collision
// callbacks, not a one-step event.
void PlayerView::ManualLateUpdate() {
    _force = Vec3::Zero();
    _enteredWaterJust = false;
    _justExitFloor = false;
    _justEnterFloor = false;
}

int PlayerView::NearestVertex(const engine::Mesh& mesh, engine::Quat rotation, Vec3 target) {
    const auto& vertices = mesh.vertices();
    float best = std::numeric_limits<float>::infinity();
    int found = -1;
    for (size_t i = 0; i < vertices.size(); i += 2) {
        // Vertices are turned but neither moved nor scaled, so the target must be an offset from
        // the mesh's origin. Squared distances give the same order as true ones without a root.
        float d = (rotation * vertices[i] - target).SqrMagnitude();
        if (d < best) {
            best = d;
            found = static_cast<int>(i);
        }
    }
    return found;
}

void PlayerView::Draw(engine::Color color, Vec3 hitPosition) {
    _drawn = true;
    Vec3 p = transform().position();
    // Points from the hit through the centre, so p + d lies on the far side. For a ball at the
    // origin hit at (0, 0, 0.5), d is (0, 0, −0.5) and the ray below starts at z = −1, heading
    // back towards the ball.
    Vec3 d = p - hitPosition;
    // A hit at the centre has no direction: paint the back, away from a head-on hit.
    if (d.SqrMagnitude() < 1e-12f) d = Vec3::Back() * Radius;
    engine::Vec2 uv{0.0f, 0.0f};
    engine::RayHit hit;
    if (!engine::Physics::Raycast(engine::Ray(p + d * 2.0f, d * -1.0f), hit)) {
        engine::Log::Warning("Raycast失敗");
    } else {
        engine::MeshFilter* filter = _meshFilter.get();
        const engine::Mesh* mesh = filter ? filter->mesh().get() : nullptr;
        int index = mesh ? NearestVertex(*mesh, transform().localRotation(), d) : -1;
        // A vertex and its texture coordinate share an index. If either is lacking, a random spot
        // is painted, its second coordinate kept between 0.1 and 0.9, away from those two edges.
        if (index >= 0 && static_cast<size_t>(index) < mesh->uv().size())
            uv = mesh->uv()[static_cast<size_t>(index)];
        else
            uv = {engine::Random::Range(0.0f, 1.0f), engine::Random::Range(0.1f, 0.9f)};
    }
    float scale = engine::Random::Range(0.4f, 0.7f);
    if (PaintMixer* paint = _paint.get()) paint->Draw(uv, color, scale);
}

void PlayerView::ResetDraw() {
    if (PaintMixer* paint = _paint.get()) paint->Clear();
}

void PlayerView::SetHitFxScale(float value) {
    if (engine::SceneObject* root = _hitFxRoot.get()) root->transform().SetLocalScale({value, value, value});
}

void PlayerView::OnGoal() {
    // Removes sideways speed alone, so the ball runs on straight with its forward and vertical
    // speed unchanged.
    if (engine::Rigidbody* body = _rigidbody.get()) body->SetVelocity(SetX(body->velocity(), 0.0f));
}

void PlayerView::ResetForce() {
    if (engine::Rigidbody* body = _rigidbody.get()) body->SetVelocity(Vec3::Zero());
    _force = Vec3::Zero();
}

void PlayerView::HitStop(float /*duration*/, float /*delay*/) {
    if (!enableHitStop) return;
    if (engine::Rigidbody* body = _rigidbody.get())
        body->SetPosition(body->position() + Vec3::Forward() * 0.35f);
}

void PlayerView::PlayHitFx() {
    if (!_hitFxPlayer) return;
    StartRoutine(_hitFxPlayer->CoPlay(transform().position() + Vec3{0.0f, 0.5f, 0.5f}));
}

void PlayerView::SetupDebugImage(engine::Image& image) const {
    const PaintMixer* paint = _paint.get();
    if (paint && paint->renderTexture()) image.texture = paint->renderTexture();
}

namespace {
bool IsFloor(const engine::Collision& c) {
    return c.collider && c.transform().sceneObject().tag() == "Floor";
}
} // namespace

void PlayerView::OnCollisionEnter(const engine::Collision& collision) {
    if (!IsFloor(collision)) return;
    _justEnterFloor = true;
    _onFloor = true;
}

// Needed when the ball touches two floor pieces: leaving one clears _onFloor, and continued
// contact with the other sets it again.
void PlayerView::OnCollisionStay(const engine::Collision& collision) {
    if (IsFloor(collision)) _onFloor = true;
}

void PlayerView::OnCollisionExit(const engine::Collision& collision) {
    if (!IsFloor(collision)) return;
    _onFloor = false;
    _justExitFloor = true;
}

void PlayerView::OnDestroy() {
    if (_hitFxPlayer) _hitFxPlayer->Dispose();
}

} // namespace game
