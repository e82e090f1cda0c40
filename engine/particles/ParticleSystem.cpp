/*
 * Runs an emitter from enabling to the death of its particles. While enabled it is registered with
 * the scene's ParticleWorld. Each Simulate call advances the cycle, fires the bursts it passed,
 * turns the owed fractions into whole particles, and then ages and moves the live ones, including
 * those just emitted. Bursts, rates and outside calls all emit through Emit, which enforces the
 * capacity. Random values come from the emitter's own generator, so changing the order of draws
 * changes the particles that follow.
 */
#include "ParticleSystem.h"

#include "ParticleWorld.h"
#include "core/Quat.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "physics/Physics.h"
#include "resources/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

namespace engine {

ROLLPAINT_COMPONENT(ParticleSystem)

namespace {

constexpr float DegToRad = 3.14159265358979f / 180.0f;

/// Applies `f` to the emitters on the objects below `t` (not on `t` itself), depth first.
template <class F> bool AnyBelow(const Transform& t, F&& f) {
    // A true result from f ends the walk, which IsAlive uses; Play, Stop and Clear return false to
    // reach every emitter. Their callbacks pass false for withChildren because this walk already
    // covers the deeper levels.
    for (Transform* child : t.children()) {
        if (auto* ps = child->sceneObject().GetComponent<ParticleSystem>())
            if (f(*ps)) return true;
        if (AnyBelow(*child, f)) return true;
    }
    return false;
}

/// A direction uniformly on the unit sphere.
Vec3 OnSphere(ParticleRandom& r) {
    // Bands of equal height on a sphere have equal area, so a uniform z with a uniform angle does
    // not crowd the poles.
    float z = r.Range(-1.0f, 1.0f);
    float a = r.Range(0.0f, 6.2831853f);
    float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {s * std::cos(a), s * std::sin(a), z};
}

} // namespace

void ParticleSystem::Awake() {
    // Seeded from the object's slot so that a run repeats itself, without drawing from the
    // game's generator.
    _random.Seed(0x5851f42d4c957f2dULL ^ (static_cast<uint64_t>(id().index) << 20) ^ id().generation);
    _particles.reserve(Capacity());
}

size_t ParticleSystem::Capacity() const {
    // Clamping before the cast keeps a negative maxParticles from wrapping to a huge size_t.
    return static_cast<size_t>(std::clamp(maxParticles, 0, MaxParticlesLimit));
}

void ParticleSystem::OnEnable() {
    scene().System<ParticleWorld>().Add(this);
    _lastPosition = transform().position();
    if (playOnAwake) Restart();
}

void ParticleSystem::OnDisable() {
    if (auto* world = scene().FindSystem<ParticleWorld>()) world->Remove(this);
    _emitting = false;
    _particles.clear();
}

void ParticleSystem::Restart() {
    _emitting = true;
    _time = 0.0f;
    _rateCarry = 0.0;
    _distanceCarry = 0.0;
    _lastPosition = transform().position();
    // FireBursts excludes its lower bound, so starting at -1 lets bursts set at time 0 fire.
    FireBursts(-1.0f, 0.0f);
}

void ParticleSystem::Play(bool withChildren) {
    if (!_emitting && isActiveAndEnabled()) Restart();
    if (withChildren)
        AnyBelow(transform(), [](ParticleSystem& ps) {
            ps.Play(false);
            return false;
        });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    _emitting = false;
    if (clear) _particles.clear();
    if (withChildren)
        AnyBelow(transform(), [clear](ParticleSystem& ps) {
            ps.Stop(false, clear);
            return false;
        });
}

void ParticleSystem::Clear(bool withChildren) {
    _particles.clear();
    if (withChildren)
        AnyBelow(transform(), [](ParticleSystem& ps) {
            ps.Clear(false);
            return false;
        });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (_emitting || !_particles.empty()) return true;
    return withChildren && AnyBelow(transform(), [](ParticleSystem& ps) { return ps.IsAlive(false); });
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && _particles.size() < Capacity(); ++i)
        EmitOne();
}

void ParticleSystem::EmitOne() {
    float cycle = duration > 0.0f ? _time / duration : 0.0f;
    Vec3 at = Vec3::Zero();
    Vec3 dir = Vec3::Up();
    switch (shape) {
    case ParticleShape::Cone: {
        // A point on the base disc; the direction leans out by the angle in proportion to how
        // far from the centre it starts, so the spray fills the cone evenly.
        float a = _random.Range(0.0f, 6.2831853f);
        // Area grows with the square of the radius, so the root spreads points evenly: a draw of
        // 0.25 gives 0.5, and that inner disc holds a quarter of the area.
        float r = std::sqrt(_random.value());
        at = Vec3{std::cos(a), 0.0f, std::sin(a)} * (r * shapeRadius);
        // Here r is a fraction from 0 to 1: with a 25 degree angle, r = 0.5 leans 12.5 degrees.
        // The cap of 89 keeps directions above the base plane.
        float lean = std::min(shapeAngle, 89.0f) * DegToRad * r;
        dir = Vec3{std::cos(a) * std::sin(lean), std::cos(lean), std::sin(a) * std::sin(lean)};
        break;
    }
    case ParticleShape::Sphere:
        dir = OnSphere(_random);
        // The cube root does for volume what the square root does for the disc: a draw of 0.125
        // gives half the radius.
        at = dir * (shapeRadius * std::cbrt(_random.value()));
        break;
    case ParticleShape::Box:
        at = {_random.Range(-0.5f, 0.5f) * shapeBox.x, _random.Range(-0.5f, 0.5f) * shapeBox.y,
              _random.Range(-0.5f, 0.5f) * shapeBox.z};
        break;
    case ParticleShape::None:
        break;
    }
    Particle p;
    // ColorOf and SizeOf divide by the lifetime, so it must stay above zero.
    p.lifetime = std::max(startLifetime.Evaluate(cycle, _random), 0.0001f);
    float speed = startSpeed.Evaluate(cycle, _random);
    p.startSize = std::max(startSize.Evaluate(cycle, _random), 0.0f);
    p.startColor = startColor.Evaluate(cycle, _random);
    // World particles take the emitter's placement once, at birth, and do not follow it later.
    // TransformDirection only rotates, so the object's scale stretches the shape but not the
    // speed.
    if (simulationSpace == ParticleSpace::World) {
        const Transform& t = transform();
        p.position = t.TransformPoint(at);
        p.velocity = t.TransformDirection(dir) * speed;
    } else {
        p.position = at;
        p.velocity = dir * speed;
    }
    _particles.push_back(p);
}

void ParticleSystem::FireBursts(float from, float to) {
    // The window excludes its start and includes its end, so a burst on the border between two
    // steps fires once.
    for (const ParticleBurst& b : bursts)
        if (b.time > from && b.time <= to) Emit(b.count);
}

void ParticleSystem::Simulate(float dt) {
    // A NaN step would make ages NaN, which never reach the lifetime, so those particles would
    // stay forever.
    if (dt < 0.0f || !std::isfinite(dt)) return;
    Vec3 here = transform().position();
    if (_emitting) {
        float from = _time;
        _time += dt;
        if (_time >= duration) {
            // The window is split at the end of the cycle. With a duration of 5, a step of 0.2
            // from 4.9 fires bursts up to 5, wraps to 0.1, then fires those from 0 to 0.1.
            FireBursts(from, duration);
            if (looping && duration > 0.0f) {
                _time = std::fmod(_time, duration);
                FireBursts(-1.0f, _time);
            } else {
                // A cycle that does not loop rests at its end; the rate emission below still runs
                // for this last step.
                _time = duration;
                _emitting = false;
            }
        } else {
            FireBursts(from, _time);
        }
        // Whole particles owed so far; the rest carries over. A hair's allowance keeps sums of
        // frame times such as 60 × 1/60 from falling just short of a whole particle.
        constexpr double Allowance = 1e-6;
        _rateCarry += static_cast<double>(rateOverTime) * dt;
        _distanceCarry += static_cast<double>(rateOverDistance) * Vec3::Distance(here, _lastPosition);
        // At 50 per second, a 0.05 s step owes 2.5: two are emitted and 0.5 carries over, so the
        // next step emits three.
        int byTime = static_cast<int>(_rateCarry + Allowance);
        int byDistance = static_cast<int>(_distanceCarry + Allowance);
        // The allowance can round 0.9999995 up to one particle, which would leave the carry
        // slightly negative.
        _rateCarry = std::max(0.0, _rateCarry - byTime);
        _distanceCarry = std::max(0.0, _distanceCarry - byDistance);
        // The carries are already reduced, so particles that find no room are dropped rather than
        // emitted later.
        Emit(byTime + byDistance);
    }
    _lastPosition = here;

    Vec3 pull = Physics::gravity() * (gravityModifier * dt);
    // Local velocities are in the emitter's rotated axes, so gravity is turned into them to keep
    // pulling along its world direction.
    if (simulationSpace == ParticleSpace::Local) pull = transform().InverseTransformDirection(pull);
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // Order does not matter for drawing (blended particles are sorted there).
            p = _particles.back();
            // The index is not advanced, because the particle moved into this place still needs
            // its own step.
            _particles.pop_back();
            continue;
        }
        p.velocity += pull;
        // Uses the velocity already changed by gravity, so swapping these two lines would alter
        // the paths.
        p.position += p.velocity * dt;
        ++i;
    }
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    if (colorOverLifetime.empty()) return p.startColor;
    // Simulate removes particles that reach their lifetime, so for those still in the list the
    // ratio stays below 1.
    return p.startColor * colorOverLifetime.Evaluate(p.age / p.lifetime);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    // A start size of 2 with sizeAtEnd 0.5 gives 2 * 0.75 = 1.5 at half life.
    return p.startSize * Mathf::LerpUnclamped(1.0f, sizeAtEnd, p.age / p.lifetime);
}

} // namespace engine
