// The position shake: its path's envelope (start and end at rest, within the strength, fading),
// its timing on the tween clock, and its end with the target.
#include "support/ExpectVec.h"
#include "support/GameTest.h"

#include "tween/ShakeTween.h"

#include <cmath>

using namespace engine;

namespace {

ShakeSettings Settings(float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    ShakeSettings s;
    s.duration = duration;
    s.strength = strength;
    s.vibrato = vibrato;
    s.randomness = randomness;
    s.fadeOut = fadeOut;
    return s;
}

class ShakeTweenTest : public GameTest {};

TEST_F(ShakeTweenTest, PathStaysWithinTheStrengthAndFadesToRest) {
    struct Case {
        const char* what;
        ShakeSettings s;
        int points; // shakes plus the rest positions at both ends
    };
    const Case cases[] = {
        {"camera shake", Settings(0.25f, {0, 0.3f, 0.4f}, 10, 90, true), 3 + 2},
        {"long, no fade", Settings(2.0f, {1, 2, 3}, 10, 45, false), 20 + 2},
        {"one shake at least", Settings(0.01f, {1, 1, 1}, 10, 180, true), 1 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShakePath path(c.s);
        EXPECT_EQ(path.pointCount(), c.points);
        ExpectVec(path.OffsetAt(0), {0, 0, 0});
        ExpectVec(path.OffsetAt(1), {0, 0, 0});
        float largest = 0;
        for (int i = 0; i <= 200; ++i) {
            float t = static_cast<float>(i) / 200.0f;
            Vec3 o = path.OffsetAt(t);
            // A fading shake's swing shrinks with progress: no more than what is left of it,
            // give or take the stretch to the next point.
            float envelope =
                c.s.fadeOut ? std::min(1.0f, 1.0f - t + 2.0f / static_cast<float>(c.points - 1)) : 1.0f;
            EXPECT_LE(std::fabs(o.x), std::fabs(c.s.strength.x) * envelope + 1e-5f) << "t " << t;
            EXPECT_LE(std::fabs(o.y), std::fabs(c.s.strength.y) * envelope + 1e-5f) << "t " << t;
            EXPECT_LE(std::fabs(o.z), std::fabs(c.s.strength.z) * envelope + 1e-5f) << "t " << t;
            // Measured in units of the strength, each shake has length 1 before fading.
            auto share = [](float v, float limit) { return limit == 0.0f ? 0.0f : v / limit; };
            Vec3 scaled{share(o.x, c.s.strength.x), share(o.y, c.s.strength.y), share(o.z, c.s.strength.z)};
            EXPECT_LE(scaled.Magnitude(), envelope + 1e-4f) << "t " << t;
            largest = std::max(largest, o.Magnitude());
        }
        EXPECT_GT(largest, 0.1f * c.s.strength.Magnitude()) << "it shakes";
    }
}

TEST_F(ShakeTweenTest, SwingsBackAndForth) {
    // No randomness: each shake points exactly opposite the last.
    ShakePath path(Settings(1.0f, {1, 1, 1}, 4, 0, false));
    ASSERT_EQ(path.pointCount(), 6);
    for (int i = 1; i < 4; ++i) {
        Vec3 a = path.OffsetAt(static_cast<float>(i) / 5.0f),
             b = path.OffsetAt(static_cast<float>(i + 1) / 5.0f);
        ExpectVec(a + b, {0, 0, 0}, 1e-5f);
    }
}

TEST_F(ShakeTweenTest, ShakesTheLocalPositionForItsDurationThenRests) {
    SceneObject* parent = Create("Rig");
    parent->transform().SetPosition({10, 0, 0});
    SceneObject* o = Create("Shaken", parent);
    o->transform().SetLocalPosition({0, 1, 0});
    TweenHandle h = ShakeTween::ShakePosition(o->transform(), Settings(0.5f, {0, 0, 2}, 10, 90, true));
    Step(3);
    Vec3 p = o->transform().localPosition();
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 1.0f);
    EXPECT_NE(p.z, 0.0f);
    parent->transform().SetPosition({20, 0, 0}); // the parent moving does not disturb it
    StepSeconds(0.5f);
    EXPECT_FALSE(h.IsActive());
    ExpectVec(o->transform().localPosition(), {0, 1, 0});

    // Killed with completion: back at its start at once.
    TweenHandle k = ShakeTween::ShakePosition(o->transform(), Settings(1.0f, {1, 1, 1}, 10, 90, false));
    Step(5);
    k.Kill(true);
    ExpectVec(o->transform().localPosition(), {0, 1, 0});
}

TEST_F(ShakeTweenTest, ADestroyedTargetEndsItsShakeQuietly) {
    SceneObject* o = Create("Shaken");
    ShakeTween::ShakePosition(o->transform(), Settings(1.0f, {1, 1, 1}, 10, 90, true));
    Step(2);
    scene().Destroy(o);
    Step(70);
    EXPECT_TRUE(log.entries().empty()) << log.Messages()[0];
}

} // namespace
