/*
 * Shakes a transform along a path of random offsets drawn once, when the shake is created.
 * ShakePosition runs a 0 to 1 tween whose value picks a place on that path, and adds the offset to
 * the local position stored at the start.
 */
#include "ShakeTween.h"

#include "core/Quat.h"
#include "core/Random.h"
#include "core/Ref.h"
#include "core/SceneObject.h"
#include "core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Vec3 RandomDirection() {
    // Uniform on the sphere: height uniform in −1..1, angle uniform about the vertical.
    float y = Random::Range(-1.0f, 1.0f), a = Random::Range(0.0f, 360.0f) * Mathf::Deg2Rad;
    // Rounding could push the difference slightly below zero, and its square root would be NaN.
    float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    return {r * std::cos(a), y, r * std::sin(a)};
}

} // namespace

ShakePath::ShakePath(const ShakeSettings& s) {
    // The defaults give 10 × 0.25 = 2.5, hence 3 shakes. The small subtraction stops a product a
    // hair above a whole number from adding one more.
    int shakes = std::max(1, static_cast<int>(std::ceil(static_cast<float>(s.vibrato) * s.duration - 1e-4f)));
    _points.reserve(static_cast<size_t>(shakes) + 2);
    _points.push_back(Vec3::Zero());
    Vec3 dir = RandomDirection();
    float r = std::max(0.0f, s.randomness);
    for (int i = 0; i < shakes; ++i) {
        if (i > 0) {
            Quat turn = Quat::Euler(Random::Range(-r, r), Random::Range(-r, r), Random::Range(-r, r));
            // Flips the last direction, then turns it; with a randomness of 0 the shake stays on
            // one line.
            dir = (turn * (dir * -1.0f)).Normalized();
        }
        // Fading: the i-th point sits at progress (i + 1) / (shakes + 1) and shrinks with it.
        float amplitude = s.fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(shakes) : 1.0f;
        // With three shakes and fade-out, the amplitudes are 1, 2/3 and 1/3.
        _points.push_back({dir.x * s.strength.x * amplitude, dir.y * s.strength.y * amplitude,
                           dir.z * s.strength.z * amplitude});
    }
    _points.push_back(Vec3::Zero());
}

Vec3 ShakePath::OffsetAt(float t) const {
    float f = Mathf::Clamp01(t) * static_cast<float>(_points.size() - 1);
    // At t = 1 with five points, f is 4; capping i at 3 gives u = 1, the last point, instead of
    // reading past the end.
    size_t i = std::min(_points.size() - 2, static_cast<size_t>(f));
    float u = f - static_cast<float>(i);
    return _points[i] + (_points[i + 1] - _points[i]) * u;
}

TweenHandle ShakeTween::ShakePosition(Transform& target, const ShakeSettings& settings) {
    Ref<SceneObject> object(&target.sceneObject());
    Vec3 start = target.localPosition();
    // Shared, so copies of the callback use the same points instead of copying the vector.
    auto path = std::make_shared<ShakePath>(settings);
    return Tween::To(target.sceneObject().scene(), 0.0f, 1.0f, settings.duration,
                     [object, start, path](float t) {
                         if (SceneObject* o = object.get())
                             o->transform().SetLocalPosition(start + path->OffsetAt(t));
                     })
        .SetEase(Ease::Linear);
}

} // namespace engine
