#pragma once
// A particle emitter. It emits over time (rateOverTime per second), over distance
// (rateOverDistance per metre its object moves) and in bursts at set times of its cycle, from
// a shape (cone, sphere, box or a point), each particle with a start lifetime, speed, size and
// colour drawn from its MinMax values; gravity pulls at gravityModifier times the physics
// gravity. It plays when its object becomes active (playOnAwake) and stops and clears when it
// is deactivated. It is simulated by the scene's ParticleWorld in scaled time; its particles
// live in storage reserved for maxParticles when it wakes, so a frame allocates nothing.
//
// The shapes point along the object's up axis: a cone opens `shapeAngle` degrees around it
// from a disc of `shapeRadius`, a sphere emits outwards from within `shapeRadius`, a box emits
// up from anywhere within `shapeBox`.
#include "ParticleValues.h"
#include "core/Component.h"
#include "core/SlotRegistry.h"
#include "core/Vec3.h"
#include "resources/FieldList.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

enum class ParticleShape { None, Cone, Sphere, Box };
ROLLPAINT_ENUM_NAMES(ParticleShape, "None", "Cone", "Sphere", "Box")
enum class ParticleSpace { Local, World };
ROLLPAINT_ENUM_NAMES(ParticleSpace, "Local", "World")

struct ParticleBurst {
    float time = 0.0f; // seconds into the cycle
    int count = 0;
    static void DeclareFields(FieldList<ParticleBurst>& f) {
        f.Add("time", &ParticleBurst::time, FieldRange::NonNegative);
        f.Add("count", &ParticleBurst::count, FieldRange::NonNegative);
    }
};

struct Particle {
    Vec3 position; // in the emitter's space (Local) or the world's
    Vec3 velocity;
    Color startColor;
    float startSize = 1.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
};

class ParticleSystem : public Component {
public:
    static constexpr int MaxParticlesLimit = 100000;

    // Main settings.
    float duration = 5.0f; // one cycle, in seconds
    bool looping = true;
    bool playOnAwake = true;
    int maxParticles = 1000;
    MinMaxCurve startLifetime{5.0f};
    MinMaxCurve startSpeed{5.0f};
    MinMaxCurve startSize{1.0f};
    MinMaxGradient startColor;
    float gravityModifier = 0.0f;
    ParticleSpace simulationSpace = ParticleSpace::Local;
    // Emission.
    float rateOverTime = 10.0f;
    float rateOverDistance = 0.0f;
    std::vector<ParticleBurst> bursts;
    // Shape.
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.0f;
    float shapeRadius = 1.0f;
    Vec3 shapeBox = Vec3::One();
    // Over each particle's life: its colour is multiplied by this gradient (none: unchanged)
    // and its size goes linearly from the start size to sizeAtEnd times it.
    Gradient colorOverLifetime;
    float sizeAtEnd = 1.0f;

    /// Starts emitting (from the start of a cycle) unless it already is; with `withChildren`,
    /// the emitters on child objects too.
    void Play(bool withChildren = true);
    /// Stops emitting; live particles play out unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    /// Removes every live particle.
    void Clear(bool withChildren = true);
    /// Emits `count` particles now (as many as there is room for).
    void Emit(int count);
    /// Emitting, or with live particles; with `withChildren`, or any emitter below it is.
    bool IsAlive(bool withChildren = true) const;
    bool isEmitting() const { return _emitting; }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& particles() const { return _particles; }
    /// Seconds into the current cycle.
    float time() const { return _time; }

    /// One step of `deltaTime` seconds: emission, then motion and ageing. ParticleWorld calls it.
    void Simulate(float deltaTime);

    /// A particle's colour and size now (start values over its life).
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void DeclareFields(FieldList<ParticleSystem>& f) {
        f.Add("duration", &ParticleSystem::duration, FieldRange::Duration);
        f.Add("looping", &ParticleSystem::looping);
        f.Add("playOnAwake", &ParticleSystem::playOnAwake);
        f.Add("maxParticles", &ParticleSystem::maxParticles, FieldRange::NonNegative);
        f.Add("startLifetime", &ParticleSystem::startLifetime, FieldRange::NonNegative);
        f.Add("startSpeed", &ParticleSystem::startSpeed);
        f.Add("startSize", &ParticleSystem::startSize, FieldRange::NonNegative);
        f.Add("startColor", &ParticleSystem::startColor);
        f.Add("gravityModifier", &ParticleSystem::gravityModifier);
        f.Add("simulationSpace", &ParticleSystem::simulationSpace);
        f.Add("rateOverTime", &ParticleSystem::rateOverTime, FieldRange::NonNegative);
        f.Add("rateOverDistance", &ParticleSystem::rateOverDistance, FieldRange::NonNegative);
        f.Add("bursts", &ParticleSystem::bursts);
        f.Add("shape", &ParticleSystem::shape);
        f.Add("shapeAngle", &ParticleSystem::shapeAngle, FieldRange::NonNegative);
        f.Add("shapeRadius", &ParticleSystem::shapeRadius, FieldRange::NonNegative);
        f.Add("shapeBox", &ParticleSystem::shapeBox, FieldRange::NonNegative);
        f.Add("colorOverLifetime", &ParticleSystem::colorOverLifetime);
        f.Add("sizeAtEnd", &ParticleSystem::sizeAtEnd, FieldRange::NonNegative);
    }

private:
    friend class ParticleWorld;
    void EmitOne();
    void FireBursts(float from, float to);
    void Restart();
    size_t Capacity() const;

    std::vector<Particle> _particles;
    ParticleRandom _random;
    float _time = 0.0f;
    double _rateCarry = 0.0; // particles owed by time and by distance, less than one each
    double _distanceCarry = 0.0;
    Vec3 _lastPosition;
    bool _emitting = false;
    SlotHandle _worldSlot; // where the scene's ParticleWorld keeps it, while enabled
};

} // namespace engine
