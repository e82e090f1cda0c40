// Emission by time, distance and bursts, lifetime, the alive test, stop and restart,
// activation, gravity, shapes and start values, as the scene's particle world steps them.
#include "support/AllocationCounter.h"
#include "support/GameTest.h"

#include "particles/ParticleSystem.h"
#include "particles/ParticleSystemRenderer.h"
#include "particles/ParticleWorld.h"

#include <cmath>

using namespace engine;

namespace {

class ParticleSystemTest : public GameTest {
protected:
    /// An emitter at the origin that emits nothing until the test says how, with particles
    /// that outlive the test unless it says otherwise.
    ParticleSystem* Emitter(const std::string& name = "Fx", SceneObject* parent = nullptr) {
        SceneObject* o = Create(name, parent);
        // Goes inactive before the component is added, so nothing can start until the test has set
        // its values and calls Start().
        o->SetActive(false);
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->rateOverTime = 0.0f;
        ps->startLifetime = MinMaxCurve(100.0f);
        ps->startSpeed = MinMaxCurve(0.0f);
        ps->shape = ParticleShape::None;
        return ps;
    }
    // Activation is what starts an emitter with playOnAwake. A burst at time 0 fires within this
    // call, so tests can count its particles without a step.
    static void Start(ParticleSystem* ps) { ps->sceneObject().SetActive(true); }
};

// The exact counts, 12 * 1.0 = 12 and 12 * 1.5 = 18, hold only if the fraction of a particle left
// over in one frame carries into the next.
TEST_F(ParticleSystemTest, RateOverTimeEmitsThatManyPerSecond) {
    auto* ps = Emitter();
    ps->rateOverTime = 12.0f;
    Start(ps);
    StepSeconds(1.0f);
    EXPECT_EQ(ps->particleCount(), 12);
    StepSeconds(0.5f);
    EXPECT_EQ(ps->particleCount(), 18);
}

TEST_F(ParticleSystemTest, RateOverDistanceFollowsHowFarTheObjectMoves) {
    auto* ps = Emitter();
    ps->rateOverDistance = 2.0f;
    // In world space a particle does not follow the emitter, which the position checks below
    // depend on.
    ps->simulationSpace = ParticleSpace::World;
    Start(ps);
    StepSeconds(0.5f);
    EXPECT_EQ(ps->particleCount(), 0) << "standing still emits nothing";
    for (int i = 0; i < 24; ++i) {
        // 0.125 is exact in binary, so 24 moves add up to 3 m without rounding error. At 2 per
        // metre, a particle is due every fourth move.
        ps->transform().Translate({0, 0, 0.125f});
        Step();
    }
    EXPECT_EQ(ps->particleCount(), 6); // 3 m at 2 per metre
    // World-space particles stay where they were emitted, behind the moving emitter.
    for (const Particle& p : ps->particles())
        EXPECT_LE(p.position.z, 3.0f + 1e-4f);
    // The oldest particle was due after about 0.5 m. Had it travelled along with the emitter, it
    // would be near 3.
    EXPECT_LT(ps->particles().front().position.z, 1.0f);
}

TEST_F(ParticleSystemTest, BurstsFireAtTheirTimesInEachCycle) {
    auto* ps = Emitter();
    ps->duration = 1.0f;
    // Over the 1 s cycle the total is 5 from the start, 8 from 0.5 s and 13 from 1.0 s, when the
    // first burst repeats. The second repeats at 1.5 s, after the test has ended.
    ps->bursts = {{0.0f, 5}, {0.5f, 3}};
    Start(ps);
    EXPECT_EQ(ps->particleCount(), 5) << "a burst at 0 fires on activation";
    StepSeconds(0.4f);
    EXPECT_EQ(ps->particleCount(), 5);
    StepSeconds(0.2f);
    EXPECT_EQ(ps->particleCount(), 8);
    StepSeconds(0.5f); // into the second cycle
    EXPECT_EQ(ps->particleCount(), 13);
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmission) {
    auto* ps = Emitter();
    ps->maxParticles = 4;
    ps->bursts = {{0.0f, 10}};
    ps->sceneObject().SetActive(false);
    ps->Awake(); // storage follows the new limit
    Start(ps);
    // The burst asks for 10. The 6 beyond the limit are not created.
    EXPECT_EQ(ps->particleCount(), 4);
}

// Emission ends at 0.2 s and the particles at 0.5 s. The checks at 0.3 s and 0.55 s fall on either
// side of the second limit, so they show that an emitter counts as alive while it has particles,
// even when it no longer emits.
TEST_F(ParticleSystemTest, ParticlesDieAtTheirLifetimeAndAOneShotEmitterThenDiesOut) {
    auto* ps = Emitter();
    ps->duration = 0.2f;
    ps->looping = false;
    ps->bursts = {{0.0f, 4}};
    ps->startLifetime = MinMaxCurve(0.5f);
    Start(ps);
    StepSeconds(0.3f);
    EXPECT_FALSE(ps->isEmitting()) << "a cycle that does not loop ends emission";
    EXPECT_TRUE(ps->IsAlive());
    EXPECT_EQ(ps->particleCount(), 4);
    StepSeconds(0.25f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

// Neither emitter makes a particle, so being alive here means that a cycle is still running: until
// 0.1 s for the parent and 1.0 s for the child. The argument of IsAlive() decides whether children
// count.
TEST_F(ParticleSystemTest, AliveWhileAChildEmitterIsAlive) {
    auto* parent = Emitter("Parent");
    parent->duration = 0.1f;
    parent->looping = false;
    auto* child = Emitter("Child", &parent->sceneObject());
    child->duration = 1.0f;
    child->looping = false;
    // The child is switched on first, so both are on once the parent is.
    Start(child);
    Start(parent);
    StepSeconds(0.5f);
    EXPECT_FALSE(parent->IsAlive(false));
    EXPECT_TRUE(parent->IsAlive(true)) << "the child still emits";
    StepSeconds(0.6f);
    EXPECT_FALSE(parent->IsAlive(true));
}

TEST_F(ParticleSystemTest, StopLetsParticlesLiveOnAndPlayEmitsAgain) {
    auto* parent = Emitter("Parent");
    parent->rateOverTime = 10.0f;
    auto* child = Emitter("Child", &parent->sceneObject());
    child->rateOverTime = 10.0f;
    Start(child);
    Start(parent);
    StepSeconds(0.5f);
    // With true, Stop() and Play() reach the child emitters as well.
    parent->Stop(true);
    EXPECT_FALSE(child->isEmitting());
    int before = parent->particleCount();
    EXPECT_GT(before, 0);
    StepSeconds(0.5f);
    // Particles live for 100 s here, so an unchanged count means that none were added and none
    // were removed by Stop().
    EXPECT_EQ(parent->particleCount(), before) << "no new particles, the old ones live on";
    EXPECT_TRUE(parent->IsAlive());
    parent->Play(true);
    EXPECT_TRUE(child->isEmitting());
    StepSeconds(0.5f);
    EXPECT_GT(parent->particleCount(), before);
    // Both emit at the same rate from the same moment, so the parent's earlier count serves as the
    // child's too.
    EXPECT_GT(child->particleCount(), before);
}

TEST_F(ParticleSystemTest, StartsOnActivationAndDeactivationClears) {
    auto* ps = Emitter();
    ps->bursts = {{0.0f, 3}};
    StepSeconds(0.2f);
    EXPECT_FALSE(ps->IsAlive()) << "inactive: never started";
    Start(ps);
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_EQ(ps->particleCount(), 3);
    ps->sceneObject().SetActive(false);
    // The particles had nearly 100 s left, so only clearing them can make this false.
    EXPECT_FALSE(ps->IsAlive());
    // Changed after the first activation, which shows that the flag is read at each activation.
    ps->playOnAwake = false;
    Start(ps);
    EXPECT_FALSE(ps->isEmitting()) << "without playOnAwake activation does not start it";
}

TEST_F(ParticleSystemTest, SimulatesInScaledTime) {
    auto* ps = Emitter();
    ps->rateOverTime = 10.0f;
    Start(ps);
    Time::SetTimeScale(0.5f);
    StepSeconds(1.0f);
    // One second at half speed is 0.5 s of simulation: 10 * 0.5 = 5.
    EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(ParticleSystemTest, GravityPullsByItsModifier) {
    auto* ps = Emitter();
    ps->bursts = {{0.0f, 1}};
    ps->gravityModifier = 0.5f;
    ps->simulationSpace = ParticleSpace::World;
    Start(ps);
    StepSeconds(1.0f);
    ASSERT_EQ(ps->particleCount(), 1);
    // After 1 s the speed is 9.81 * 0.5 = 4.9 m/s and the drop 0.5 * 4.9 = 2.45 m. The position
    // gets the wider tolerance because adding up steps differs a little from the exact formula.
    EXPECT_NEAR(ps->particles()[0].velocity.y, -9.81f * 0.5f, 0.05f);
    EXPECT_NEAR(ps->particles()[0].position.y, -0.5f * 9.81f * 0.5f, 0.1f);
}

TEST_F(ParticleSystemTest, ShapesPlaceAndAimParticles) {
    struct Case {
        ParticleShape shape;
        const char* name;
    };
    for (Case c : {Case{ParticleShape::Cone, "cone"}, Case{ParticleShape::Sphere, "sphere"},
                   Case{ParticleShape::Box, "box"}}) {
        auto* ps = Emitter(c.name);
        ps->shape = c.shape;
        // All shape settings are given to each emitter, so a shape that used another one's setting
        // would break its bounds below.
        ps->shapeAngle = 30.0f;
        ps->shapeRadius = 2.0f;
        ps->shapeBox = {1, 2, 4};
        ps->startSpeed = MinMaxCurve(1.0f);
        ps->bursts = {{0.0f, 200}};
        ps->maxParticles = 200;
        // Away from the origin, so that a shape placed without regard to its emitter fails.
        ps->transform().SetPosition({10, 0, 0});
        ps->simulationSpace = ParticleSpace::World;
        Start(ps);
        // No step has run since Start(), so the particles are still at their birth positions with
        // their first velocities.
        ASSERT_EQ(ps->particleCount(), 200) << c.name;
        float spreadX = 0.0f;
        for (const Particle& p : ps->particles()) {
            Vec3 at = p.position - Vec3{10, 0, 0};
            spreadX = std::max(spreadX, std::fabs(at.x));
            EXPECT_NEAR(p.velocity.Magnitude(), 1.0f, 1e-4f) << c.name;
            if (c.shape == ParticleShape::Cone) {
                EXPECT_NEAR(at.y, 0.0f, 1e-5f);
                EXPECT_LE((Vec3{at.x, 0, at.z}.Magnitude()), 2.0f + 1e-4f);
                // The speed is 1, so the y component is the cosine of the angle to the axis.
                // Within 30 degrees it is at least 0.866.
                EXPECT_GE(p.velocity.y, std::cos(30.0f * 3.14159265f / 180.0f) - 1e-4f) << "within the cone";
            } else if (c.shape == ParticleShape::Sphere) {
                EXPECT_LE(at.Magnitude(), 2.0f + 1e-4f);
                // The velocity must not point back towards the centre. The small margin allows for
                // rounding.
                EXPECT_GT(Vec3::Dot(at, p.velocity), -1e-4f) << "outwards";
            } else {
                // The bounds are half of the box's full sizes 1, 2 and 4.
                EXPECT_LE(std::fabs(at.x), 0.5f + 1e-5f);
                EXPECT_LE(std::fabs(at.y), 1.0f + 1e-5f);
                EXPECT_LE(std::fabs(at.z), 2.0f + 1e-5f);
                EXPECT_EQ(p.velocity, Vec3::Up());
            }
        }
        // Catches particles that all start at the centre, which would pass every bound above. 0.3
        // is below the box's half width of 0.5, so one limit does for the three shapes.
        EXPECT_GT(spreadX, 0.3f) << c.name << ": particles spread over the shape";
    }
}

TEST_F(ParticleSystemTest, StartValuesConstantRandomOrAlongTheCycle) {
    auto* ps = Emitter();
    ps->duration = 1.0f;
    // Close to 60 sizes are drawn in the cycle, enough to expect them to cover more than half of
    // the 0.2 wide range.
    ps->rateOverTime = 60.0f;
    ps->startSize.mode = ValueMode::RandomBetweenTwo;
    ps->startSize.min = 0.2f;
    ps->startSize.max = 0.4f;
    ps->startColor.mode = ValueMode::Gradient;
    ps->startColor.gradient.keys = {{0.0f, Color::Red()}, {1.0f, Color::Blue()}};
    Start(ps);
    // Stops half a frame before the cycle ends. A particle born in the next cycle would be red
    // again and spoil the check of the last one.
    StepSeconds(1.0f - Frame / 2);
    float lo = 1.0f, hi = 0.0f;
    for (const Particle& p : ps->particles()) {
        lo = std::min(lo, p.startSize);
        hi = std::max(hi, p.startSize);
    }
    EXPECT_GE(lo, 0.2f);
    EXPECT_LE(hi, 0.4f);
    EXPECT_GT(hi - lo, 0.1f) << "drawn, not constant";
    // Born early in the cycle: red; late: blue.
    const Particle* first = &ps->particles().front();
    const Particle* last = &ps->particles().back();
    EXPECT_GT(first->startColor.r, 0.9f);
    EXPECT_GT(last->startColor.b, 0.9f);
}

TEST_F(ParticleSystemTest, BillboardsFaceTheCameraAndShrinkOverLife) {
    auto* ps = Emitter();
    ps->bursts = {{0.0f, 1}};
    ps->startSize = MinMaxCurve(2.0f);
    ps->startLifetime = MinMaxCurve(1.0f);
    ps->sizeAtEnd = 0.0f;
    ps->colorOverLifetime.keys = {{0.0f, Color::White()}, {1.0f, Color(1, 1, 1, 0)}};
    auto* r = ps->sceneObject().AddComponent<ParticleSystemRenderer>();
    ps->transform().SetPosition({0, 1, 0});
    Start(ps);
    std::vector<ParticleVertex> quads;
    // One particle gives four vertices. With size 2 the corners lie 1 from the centre (0, 1, 0)
    // along each axis: corner 0 at minus right minus up, corner 2 opposite.
    EXPECT_EQ(r->AppendBillboards(Vec3::Right(), Vec3::Up(), quads), 1);
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].position, (Vec3{-1, 0, 0}));
    EXPECT_EQ(quads[2].position, (Vec3{1, 2, 0}));
    StepSeconds(0.5f);
    // AppendBillboards() adds to the list, so the old corners must go before index 0 can mean the
    // new ones.
    quads.clear();
    r->AppendBillboards(Vec3::Forward(), Vec3::Up(), quads);
    // Halfway through its life the size is 2 * 0.5 = 1 and the alpha 0.5. Forward now serves as
    // the right axis, so the corner's offset of -0.5 shows up in z.
    EXPECT_NEAR(Vec3::Distance(quads[0].position, quads[1].position), 1.0f, 0.05f) << "half the size";
    EXPECT_NEAR(quads[0].position.z, -0.5f, 0.03f) << "turned to the new camera axis";
    EXPECT_NEAR(quads[0].color.a, 0.5f, 0.03f);
    EXPECT_EQ(scene().System<ParticleWorld>().renderers().size(), 1u);
    // Disabling the renderer takes it off the particle world's list at once, without a step.
    r->SetEnabled(false);
    EXPECT_TRUE(scene().System<ParticleWorld>().renderers().empty());
}

TEST_F(ParticleSystemTest, SteadyFramesAllocateNothing) {
    for (int i = 0; i < 20; ++i) {
        auto* ps = Emitter("Fx" + std::to_string(i));
        // 200 per second living 0.3 s keep about 60 particles alive, below the limit of 100, so
        // births and deaths both go on while allocations are counted.
        ps->rateOverTime = 200.0f;
        ps->maxParticles = 100;
        ps->startLifetime = MinMaxCurve(0.3f);
        ps->shape = ParticleShape::Cone;
        ps->gravityModifier = 1.0f;
        ps->sceneObject().AddComponent<ParticleSystemRenderer>();
        Start(ps);
    }
    // More than three lifetimes, so the number of particles has settled and first-use allocations
    // are over before counting starts.
    StepSeconds(1.0f);
    support::CountAllocations count;
    StepSeconds(1.0f);
    EXPECT_EQ(count.count(), 0u);
}

} // namespace
