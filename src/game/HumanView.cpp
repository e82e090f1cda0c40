#include "game/HumanView.h"

#include "Extensions/VectorExtensions.h"
#include "Views/TriggerHandler.h"
#include "core/Log.h"
#include "core/Mathf.h"
#include "core/Quat.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "game/CrowdLayers.h"
#include "game/LevelView.h"
#include "physics/BoxCollider.h"
#include "physics/Physics.h"
#include "render/MeshRenderer.h"
#include "resources/ComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

using engine::Vec3;

ROLLPAINT_COMPONENT(HumanView)

namespace {

/// The four colours a person can be drawn in.
constexpr engine::Color Colors[] = {
    {0.0f, 0.0f, 1.0f, 1.0f},
    {1.0f, 0.0f, 0.0f, 1.0f},
    {0.0f, 1.0f, 0.0f, 1.0f},
    {1.0f, 0.92156863f, 0.015686275f, 1.0f},
};

// Die counts as dead too, so a motion that ends between the fatal touch and the next ManualUpdate
// does not replace the request with Run.
bool IsAlive(HumanView::State s) {
    return s != HumanView::State::Die && s != HumanView::State::Died;
}

/// Ground counts up to this far above the feet (a person a little below a deck's top).
constexpr float GroundAbove = 0.5f;
/// Rays start this far above what they look for: from close by, Bullet's ray test misses long
/// thin boxes (a deck 9 × 1 × 250 is missed from 0.5 above it, never from 10).
constexpr float RayHeadroom = 10.0f;

/// The nearest fixed solid surface under `feet`, from `above` over them to `below` under them:
/// triggers, the crowd's own volumes, the ball and anything on a body (a pin knocked over) are
/// not ground, and what lies higher (a crossbar, a bridge overhead) is looked past.
bool HumanSolidBelow(Vec3 feet, float above, float below, engine::RayHit& hit) {
    constexpr uint32_t NotGround = (1u << CrowdLayers::Ball) | (1u << CrowdLayers::HumanBody) |
                                   (1u << CrowdLayers::HumanFov) | (1u << CrowdLayers::Obstacle);
    constexpr int MostLookedPast = 6;
    const bool triggers = engine::Physics::queriesHitTriggers();
    engine::Physics::SetQueriesHitTriggers(false);
    bool found = false;
    Vec3 from = feet + Vec3::Up() * (above + RayHeadroom);
    float length = above + RayHeadroom + below;
    for (int i = 0; i < MostLookedPast && length > 0.0f; ++i) {
        if (!engine::Physics::Raycast(engine::Ray(from, Vec3::Down()), hit, length, ~NotGround) ||
            !hit.collider)
            break;
        if (hit.point.y <= feet.y + above && !hit.collider->attachedRigidbody()) {
            found = true;
            break;
        }
        length -= hit.distance + 1e-3f;
        from = hit.point + Vec3::Down() * 1e-3f;
    }
    engine::Physics::SetQueriesHitTriggers(triggers);
    return found;
}

} // namespace

void HumanView::DeclareFields(engine::FieldList<HumanView>& f) {
    f.Add("_animator", &HumanView::_animator);
    f.Add("_fovTrigger", &HumanView::_fovTrigger);
    f.Add("_bodyTrigger", &HumanView::_bodyTrigger);
    f.Add("_renderer", &HumanView::_renderer);
    f.Add("maxSpeed", &HumanView::maxSpeed, engine::FieldRange::NonNegative);
    f.Add("minSpeed", &HumanView::minSpeed, engine::FieldRange::NonNegative);
    f.Add("fatigue", &HumanView::fatigue, {0.0f, 1.0f});
    f.Add("walkSpeed", &HumanView::walkSpeed, engine::FieldRange::NonNegative);
}

Vec3 HumanView::currentPosition() const {
    return model().position();
}

engine::Transform& HumanView::model() const {
    // An animator on the person's own object makes the model the person, for good (without the
    // animator it is the person too): the steps of a crowd then resolve no handle for it.
    if (_modelIsSelf) return transform();
    engine::Animator* a = _animator.get();
    return a ? a->transform() : transform();
}

float HumanView::RunningSpeed() const {
    // With maxSpeed 10 and minSpeed 2, fatigue 0.5 gives 5, while fatigue 0.9 would give 1 and is
    // raised to 2.
    return std::max(maxSpeed * (1.0f - fatigue), minSpeed);
}

void HumanView::Awake() {
    // Dressed as it is made: a level cloned in a routine is drawn in the same frame, before
    // any Start of its people has run.
    color = Colors[engine::Random::Range(0, 3)];
    engine::Renderer* r = _renderer.get();
    if (!r) return; // reported by Start
    // Every part of the model drawn in the renderer's material wears the person's copy.
    std::shared_ptr<engine::Material> shared = r->sharedMaterial();
    _material = r->material();
    _material->SetColor(color);
    if (shared)
        for (engine::MeshRenderer* part :
             model().sceneObject().GetComponentsInChildren<engine::MeshRenderer>())
            if (part != r && part->sharedMaterial() == shared) part->SetSharedMaterial(_material);
}

void HumanView::Start() {
    // Only an error line needs the object's path: a level of people starts without building one each.
    auto path = [this] { return sceneObject().Path(); };
    engine::Ref<HumanView> self(this);
    if (TriggerHandler* fov = _fovTrigger.get()) {
        fov->Setup("Player");
        fov->onEnter = [self] {
            if (HumanView* h = self.get()) h->OnFovEnter();
        };
    } else {
        engine::Log::Error("[HumanView] " + path() + ": _fovTrigger is not set");
    }
    if (TriggerHandler* body = _bodyTrigger.get()) {
        body->Setup();
        body->onEnterTag = [self](engine::Collider& other) {
            if (HumanView* h = self.get()) h->OnBodyEnter(other);
        };
    } else {
        engine::Log::Error("[HumanView] " + path() + ": _bodyTrigger is not set");
    }
    if (!_animator) engine::Log::Error("[HumanView] " + path() + ": _animator is not set");
    _modelIsSelf = !_animator || &_animator->sceneObject() == &sceneObject();
    if (!_renderer) engine::Log::Error("[HumanView] " + path() + ": _renderer is not set");

    _escaping = false;
    _runningActionInterval = engine::Random::Range(MinRunActionInterval, MaxRunActionInterval);
    ChooseInitialState();
}

void HumanView::ChooseInitialState() {
    _state = State::Idle;
    engine::Transform* parent = transform().parent();
    Vec3 here = transform().position();
    if (parent) {
        // A person of a level asks the level's own list; one on its own walks its parent's subtree.
        HumanView* near = nullptr;
        LevelView* level = GetComponentInParent<LevelView>();
        if (level && !level->humans().empty()) {
            near = level->FirstNeighbour(*this, *parent, here, NeighbourDistance);
        } else {
            for (HumanView* other : parent->sceneObject().GetComponentsInChildren<HumanView>())
                if (other != this && (other->transform().position() - here).Magnitude() < NeighbourDistance) {
                    near = other;
                    break;
                }
        }
        if (near) {
            Vec3 offset = near->transform().position() - here;
            if (offset.SqrMagnitude() > 1e-10f) transform().SetRotation(engine::Quat::LookRotation(offset));
            return;
        }
    }
    _state = State::Walk;
    Vec3 facing = engine::Random::Range(0, 1) == 1 ? Vec3(0, 0, -1) : Vec3(0, 0, 1);
    transform().SetRotation(engine::Quat::LookRotation(facing));
}

void HumanView::OnDestroy() {
    _material.reset();
}

void HumanView::OnFovEnter() {
    if (_dead || _falling || _escaping || _playing || _pushing || _justPushed) return;
    _state = State::Notice;
}

void HumanView::OnBodyEnter(engine::Collider& other) {
    if (_dead || _falling) return;
    const std::string& tag = other.tag();
    if (tag == "Player") {
        justDie = true;
        _state = State::Die;
        // The point of the ball's bounds nearest to the person.
        engine::Collider* hit = _bodyTrigger ? _bodyTrigger->triggeredCollider() : nullptr;
        engine::Bounds b = (hit ? hit : &other)->bounds();
        Vec3 p = transform().position(), lo = b.min(), hi = b.max();
        _positionOnHit = {engine::Mathf::Clamp(p.x, lo.x, hi.x), engine::Mathf::Clamp(p.y, lo.y, hi.y),
                          engine::Mathf::Clamp(p.z, lo.z, hi.z)};
    } else if (tag == "JumpTrigger") {
        _state = State::Jump;
    } else if (tag == "HurdleJumpTrigger") {
        _state = State::HurdleJump;
    } else if (tag == "PassUnderTrigger") {
        _state = State::PassUnder;
    } else if (tag == "HumanTrigger") {
        _hitHumanCollider = &other;
        _justPushed = true;
    }
}

void HumanView::ManualUpdate(float deltaTime) {
    if (_falling) {
        Fall(deltaTime);
        return;
    }
    if (justDie) {
        _state = State::Died;
        _dead = true;
        StartRoutine(CoDie());
        return;
    }
    // Jumps and ducks (the actions that set _playing) carry a person over what it meets; its
    // ground is asked again once it is back on its feet.
    if (!_dead && !_playing && !HasGround()) {
        StartFall();
        return;
    }
    if (_playing) return;
    if (!PushCheck()) RunningActionCountdown(deltaTime);
    Act(deltaTime);
}

bool HumanView::PushCheck() {
    if (_pushing || !_justPushed || _playingRunningMotion || !_escaping || _dead) return false;
    engine::Collider* other = _hitHumanCollider.get();
    if (!other) return true; // the pusher is gone: nothing to be pushed by
    Vec3 f = SetY(model().forward(), 0.0f);
    Vec3 d = SetY(other->transform().position() - currentPosition(), 0.0f);
    // A draw of 0 lets the push go without effect, yet still returns true, so the countdown rests
    // for this step.
    if (engine::Random::Range(0, 4) == 0) return true;
    if (Vec3::Dot(f, d) >= 0.0f) return true; // not from behind
    Vec3 back = d * -1.0f;
    // Distance counts as well as angle, because d keeps its length: a pusher 1 unit straight
    // behind gives 1 and a forward push, while one 0.5 behind and 1 to the side gives 0.5 and a
    // sideward one.
    if (Vec3::Dot(f, back) > ForwardPushThreshold) {
        _state = State::PushForward;
    } else {
        // Only the sign of this flat cross product matters; zero falls to PushLeftward.
        float c = f.z * back.x - f.x * back.z;
        _state = c < 0.0f ? State::PushRightward : State::PushLeftward;
    }
    return true;
}

void HumanView::RunningActionCountdown(float deltaTime) {
    if (_state != State::Running) return;
    _runningActionInterval -= deltaTime;
    if (_runningActionInterval >= 0.0f) return;
    _runningActionInterval = engine::Random::Range(MinRunActionInterval, MaxRunActionInterval);
    // Draws of 0 to 2 stumble and 3 to 9 look back; higher ones just run on until the new interval
    // has passed.
    int k = engine::Random::Range(0, 13);
    if (k <= 2)
        _state = State::Stumble;
    else if (k <= 9)
        _state = State::LookBack;
}

void HumanView::Act(float deltaTime) {
    auto endOfAction = [this] {
        _playing = false;
        ToRunStateIfAlive();
    };
    auto endOfRunningMotion = [this] {
        _playingRunningMotion = false;
        ToRunStateIfAlive();
    };
    auto endOfPush = [this] {
        _pushing = false;
        ToRunStateIfAlive();
    };
    // Each request is changed to its running state, and its flag raised, before StartRoutine. The
    // routine's first step runs at once, so a completion called there would otherwise be
    // overwritten, and the next step would start the motion again.
    switch (_state) {
    case State::Idle:
        _state = State::Idling;
        StartRoutine(CoIdle());
        break;
    case State::Walk:
        _state = State::Walking;
        StartRoutine(CoWalk());
        break;
    case State::Walking:
        // CoWalk turns root motion off, so this line alone carries the person forward.
        transform().SetPosition(transform().position() + transform().forward() * (walkSpeed * deltaTime));
        break;
    case State::Notice:
        _escaping = true;
        _state = State::Noticed;
        StartRoutine(CoNotice([this] { ToRunStateIfAlive(); }));
        break;
    case State::Run:
        _state = State::Running;
        StartRoutine(CoRun());
        break;
    case State::Running:
        transform().SetPosition(transform().position() + worldForward * (RunningSpeed() * deltaTime));
        // At 0.1 per second a fresh runner is fully tired after ten seconds of running. A new run
        // draws a new maxSpeed but keeps the fatigue.
        fatigue = engine::Mathf::Clamp(fatigue + deltaTime * FatiguePerSecond, 0.0f, 1.0f);
        break;
    case State::Jump:
        _state = State::Jumped;
        _playing = true;
        StartRoutine(CoCommonAction("Jump", 6, endOfAction));
        break;
    case State::HurdleJump:
        _state = State::HurdleJumped;
        _playing = true;
        StartRoutine(CoCommonAction("HurdleJump", 2, endOfAction));
        break;
    case State::PassUnder:
        _state = State::PassedUnder;
        _playing = true;
        StartRoutine(CoCommonAction("PassUnder", 7, endOfAction));
        break;
    case State::Stumble:
        _state = State::Stumbled;
        // In this state the Running case no longer moves the person; the animation's root motion
        // does, and no fatigue is added.
        _playingRunningMotion = true;
        StartRoutine(CoCommonAction("Stumble", 1, endOfRunningMotion));
        break;
    case State::LookBack:
        _state = State::LookedBack;
        _playingRunningMotion = true;
        StartRoutine(CoCommonAction("LookBack", 2, endOfRunningMotion));
        break;
    case State::PushForward:
        _state = State::PushedForward;
        _pushing = true;
        StartRoutine(CoCommonAction("PushedForward", 1, endOfPush));
        break;
    case State::PushRightward:
        _state = State::PushedRightward;
        _pushing = true;
        StartRoutine(CoPushedRightward(endOfPush));
        break;
    case State::PushLeftward:
        _state = State::PushedLeftward;
        _pushing = true;
        StartRoutine(CoPushedLeftward(endOfPush));
        break;
    // The other running states wait here for their routine's completion; Idling has none and lasts
    // until a trigger changes it.
    default:
        break;
    }
}

bool HumanView::HasGround() {
    const Vec3 feet = currentPosition();
    if (_hasGround) {
        const Vec3 lo = _ground.min(), hi = _ground.max();
        if (feet.x >= lo.x && feet.x <= hi.x && feet.z >= lo.z && feet.z <= hi.z) return true;
        _hasGround = false;
    }
    engine::RayHit hit;
    if (!HumanSolidBelow(feet, GroundAbove, GroundReach, hit)) return false;
    // An unturned box (a deck) carries the person for as long as its feet stay over it;
    // anything else (a ramp) is asked again next step.
    if (auto* box = dynamic_cast<engine::BoxCollider*>(hit.collider)) {
        const engine::Transform& t = box->transform();
        const engine::Quat q = t.rotation();
        if (std::fabs(q.x) < 1e-4f && std::fabs(q.y) < 1e-4f && std::fabs(q.z) < 1e-4f) {
            const Vec3 scale = t.lossyScale(), size = box->size();
            _ground = engine::Bounds(
                t.TransformPoint(box->center()),
                {std::fabs(size.x * scale.x), std::fabs(size.y * scale.y), std::fabs(size.z * scale.z)});
            _hasGround = true;
        }
    }
    return true;
}

void HumanView::StartFall() {
    _falling = true;
    _hasGround = false;
    StopAllRoutines();
    if (engine::Animator* a = _animator.get()) a->SetApplyRootMotion(false);
    // Out of play: nobody notices, kills or shoves a falling person, nor is shoved by one.
    for (TriggerHandler* volume : {_fovTrigger.get(), _bodyTrigger.get()})
        if (volume && &volume->sceneObject() != &sceneObject()) volume->sceneObject().SetActive(false);
    // It keeps the pace it had as it drops.
    if (_state == State::Running)
        _fallVelocity = worldForward * RunningSpeed();
    else if (_state == State::Walking)
        _fallVelocity = SetY(transform().forward(), 0.0f) * walkSpeed;
    else
        _fallVelocity = Vec3::Zero();
    const Vec3 feet = currentPosition();
    engine::RayHit hit;
    _fallFloor = HumanSolidBelow(feet, 0.0f, FallDepth, hit) ? hit.point.y : feet.y - FallDepth;
}

void HumanView::Fall(float deltaTime) {
    _fallVelocity.y += engine::Physics::gravity().y * deltaTime;
    const Vec3 p = transform().position() + _fallVelocity * deltaTime;
    // Nothing stops the drop: the person is gone where it would meet the surface below.
    if (p.y <= _fallFloor || _fallVelocity.y >= 0.0f) {
        sceneObject().scene().Destroy(&sceneObject());
        return;
    }
    transform().SetPosition(p);
}

void HumanView::ToRunStateIfAlive() {
    if (IsAlive(_state)) _state = State::Run;
}

void HumanView::ManualLateUpdate() {
    // Left set, justDie would make ManualUpdate start CoDie again in the next step.
    justDie = false;
    _justPushed = false;
}

} // namespace game
