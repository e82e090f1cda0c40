#include "AnimationClip.h"

#include "core/Assert.h"
#include "resources/ComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

ROLLPAINT_ASSET(AnimationClip)

namespace {

/// Written so that any `t` (NaN and infinities included) and any `count` keys stay in range:
/// the comparisons are the negated ones, which NaN fails, and the index is clamped to `count`.
KeySpan FindSpan(const std::vector<float>& times, size_t count, float t) {
    count = std::min(count, times.size());
    // Index 0 is also the answer for no keys at all, so callers rule out empty values before they
    // index with it.
    if (count < 2 || !(t > times.front())) return {0, 0.0f};
    if (!(t < times[count - 1])) return {count - 1, 0.0f};
    // upper_bound finds the first key later than t, and the key before it starts the span. With
    // times 0, 0.6, 1.2 and t = 0.9 it finds key 2, so i = 1 and the fraction is 0.3 / 0.6 = 0.5.
    // Where keys share a time, the last of them is taken.
    auto upper = std::upper_bound(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(count), t);
    size_t i = std::min(static_cast<size_t>(upper - times.begin()), count - 1) - 1;
    float span = times[i + 1] - times[i];
    float fraction = span > 0.0f ? (t - times[i]) / span : 0.0f;
    return {i, fraction > 0.0f ? std::min(fraction, 1.0f) : 0.0f};
}

bool CheckTimes(const std::vector<float>& times, float length, const std::string& what, std::string& error) {
    if (times.empty()) {
        error = what + ": no keys";
        return false;
    }
    for (size_t i = 0; i < times.size(); ++i) {
        // The small tolerance lets a last key pass that rounding has put just beyond the length.
        if (times[i] < 0.0f || times[i] > length + 1e-4f) {
            error = what + ": key time " + std::to_string(times[i]) + " lies outside 0.." +
                    std::to_string(length);
            return false;
        }
        // Equal neighbouring times are accepted and make the value jump; only a step backwards
        // would break the binary search in FindSpan.
        if (i > 0 && times[i] < times[i - 1]) {
            error = what + ": key times go backwards at key " + std::to_string(i);
            return false;
        }
    }
    return true;
}

} // namespace

std::string AnimationClip::name() const {
    const std::string& path = resourcePath();
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

float AnimationClip::LocalTime(float time) const {
    if (!(_length > 0.0f) || !std::isfinite(_length) || std::isnan(time)) return 0.0f;
    // With length 1.2, a time of 3.0 gives 0.6 in a loop and 1.2 otherwise. An infinite time has
    // no place in a loop and gives 0, while a clip that does not loop holds its end.
    if (_loop) return std::isfinite(time) ? Mathf::Clamp(Mathf::Repeat(time, _length), 0.0f, _length) : 0.0f;
    return Mathf::Clamp(time, 0.0f, _length);
}

Quat AnimationClip::SampleRotation(const BoneCurve& curve, float localTime) const {
    if (curve.rotations.empty()) return Quat::Identity();
    KeySpan s = FindSpan(curve.times, curve.rotations.size(), localTime);
    // The key arcs belong to this clip's own curves; any other curve is slerped in full.
    const BoneCurve* first = _curves.data();
    // std::less orders unrelated pointers too, which the built-in comparison does not promise, and
    // curve may live outside this clip.
    bool own = !_curves.empty() && std::less_equal<const BoneCurve*>()(first, &curve) &&
               std::less<const BoneCurve*>()(&curve, first + _curves.size());
    // _curves.size() stands for a foreign curve: _arcs never has an entry there, so the private
    // overload falls back to Quat::Slerp.
    return SampleRotation(own ? static_cast<size_t>(&curve - first) : _curves.size(), curve, s);
}

Quat AnimationClip::SampleRotation(size_t curve, KeySpan span) const {
    ENGINE_ASSERT(curve < _curves.size(), "SampleRotation: no such curve in the clip");
    const BoneCurve& c = _curves[curve];
    if (c.rotations.empty()) return Quat::Identity();
    ENGINE_ASSERT(span.index < c.rotations.size(), "SampleRotation: the span is not one of this clip's");
    return SampleRotation(curve, c, span);
}

Quat AnimationClip::SampleRotation(size_t curve, const BoneCurve& c, KeySpan s) const {
    const std::vector<Quat>& r = c.rotations;
    if (s.fraction <= 0.0f || s.index + 1 >= r.size()) return r[s.index];
    if (curve >= _arcs.size() || s.index >= _arcs[curve].size())
        return Quat::Slerp(r[s.index], r[s.index + 1], s.fraction);
    // Quat::Slerp step for step, with the arc between the keys worked out in advance.
    const KeyArc& arc = _arcs[curve][s.index];
    float t = Mathf::Clamp01(s.fraction);
    Quat a = r[s.index], b = r[s.index + 1];
    // A quaternion and its negation are the same rotation, so negating the second key changes only
    // the way round.
    if (arc.flip) b = {-b.x, -b.y, -b.z, -b.w};
    if (arc.linear)
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .Normalized();
    // The division holds because arcs with a dot product above 0.9995 went the linear way, which
    // keeps sinTheta above 0.03. For keys 90 degrees apart theta is 45 degrees, and halfway both
    // weights are sin 22.5 / sin 45, about 0.541.
    float wa = std::sin((1.0f - t) * arc.theta) / arc.sinTheta, wb = std::sin(t * arc.theta) / arc.sinTheta;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Vec3 AnimationClip::SamplePosition(size_t curve, KeySpan s) const {
    ENGINE_ASSERT(curve < _curves.size(), "SamplePosition: no such curve in the clip");
    const std::vector<Vec3>& p = _curves[curve].positions;
    if (p.empty()) return Vec3::Zero();
    ENGINE_ASSERT(s.index < p.size(), "SamplePosition: the span is not one of this clip's");
    if (s.fraction <= 0.0f || s.index + 1 >= p.size()) return p[s.index];
    return Vec3::LerpUnclamped(p[s.index], p[s.index + 1], s.fraction);
}

bool AnimationClip::FindSharedSpan(float localTime, KeySpan& span) const {
    if (!_sharedTimes) return false;
    // _sharedTimes is set only when there is a curve and its times are not empty, so front() is
    // valid here. On false, span is left untouched.
    span = FindSpan(_curves.front().times, _curves.front().times.size(), localTime);
    return true;
}

// Has to run again whenever _curves changes, since the arcs and the shared flag describe the keys
// as they were at this call.
void AnimationClip::Prepare() {
    // Shared only where every curve has exactly one rotation (and position, if any) per time, so
    // that the span found in the shared times is the one each curve would find in its own.
    _sharedTimes = !_curves.empty();
    for (const BoneCurve& c : _curves) {
        bool sized = c.rotations.size() == c.times.size() &&
                     (c.positions.empty() || c.positions.size() == c.times.size());
        if (!sized || c.times.empty() || c.times != _curves.front().times) _sharedTimes = false;
    }
    _arcs.assign(_curves.size(), {});
    for (size_t k = 0; k < _curves.size(); ++k) {
        const std::vector<Quat>& r = _curves[k].rotations;
        // Written as i + 1 < size because size - 1 would wrap around for a curve without
        // rotations. n keys give n - 1 arcs.
        for (size_t i = 0; i + 1 < r.size(); ++i) {
            // As Quat::Slerp decides it.
            KeyArc arc;
            float d = Quat::Dot(r[i], r[i + 1]);
            if (d < 0.0f) {
                arc.flip = true;
                d = -d;
            }
            // 0.9995 is about 1.8 degrees between the quaternions, or 3.6 degrees of rotation. It
            // also keeps a dot product rounded above 1 away from acos.
            arc.linear = d > 0.9995f;
            if (!arc.linear) {
                arc.theta = std::acos(d);
                arc.sinTheta = std::sin(arc.theta);
            }
            _arcs[k].push_back(arc);
        }
    }
}

Vec3 AnimationClip::SamplePosition(const BoneCurve& curve, float localTime) const {
    if (curve.positions.empty()) return Vec3::Zero();
    KeySpan s = FindSpan(curve.times, curve.positions.size(), localTime);
    if (s.fraction <= 0.0f || s.index + 1 >= curve.positions.size()) return curve.positions[s.index];
    return Vec3::LerpUnclamped(curve.positions[s.index], curve.positions[s.index + 1], s.fraction);
}

RootPose AnimationClip::SampleRoot(float localTime) const {
    const RootMotionCurve& r = _rootMotion;
    if (r.times.empty() || r.positions.empty()) return {};
    // Uses only keys that have both a position and a yaw, so one index suits both lists.
    size_t keys = r.yaws.empty() ? r.positions.size() : std::min(r.positions.size(), r.yaws.size());
    KeySpan s = FindSpan(r.times, keys, localTime);
    RootPose p;
    bool between = s.fraction > 0.0f && s.index + 1 < keys;
    p.position = between ? Vec3::LerpUnclamped(r.positions[s.index], r.positions[s.index + 1], s.fraction)
                         : r.positions[s.index];
    // Yaws blend as plain numbers without wrapping: keys 0 and 360 make a full turn, with 180
    // halfway.
    if (!r.yaws.empty())
        p.yaw = between ? Mathf::LerpUnclamped(r.yaws[s.index], r.yaws[s.index + 1], s.fraction)
                        : r.yaws[s.index];
    return p;
}

// Stops at the first problem and describes it in error, which is left alone on success.
bool AnimationClip::Validate(std::string& error) const {
    if (!(_length > 0.0f) || !std::isfinite(_length)) {
        error = "length must be more than 0 seconds";
        return false;
    }
    for (size_t i = 0; i < _curves.size(); ++i) {
        const BoneCurve& c = _curves[i];
        std::string what = "curves[" + std::to_string(i) + "] (bone \"" + c.bone + "\")";
        if (c.bone.empty()) {
            error = "curves[" + std::to_string(i) + "]: no bone name";
            return false;
        }
        if (!CheckTimes(c.times, _length, what, error)) return false;
        if (c.rotations.size() != c.times.size()) {
            error = what + ": " + std::to_string(c.times.size()) + " times but " +
                    std::to_string(c.rotations.size()) + " rotations";
            return false;
        }
        if (!c.positions.empty() && c.positions.size() != c.times.size()) {
            error = what + ": " + std::to_string(c.times.size()) + " times but " +
                    std::to_string(c.positions.size()) + " positions";
            return false;
        }
    }
    const RootMotionCurve& r = _rootMotion;
    // A root track may be missing altogether, but once one of its lists has entries, times and
    // positions are required.
    if (!r.times.empty() || !r.positions.empty() || !r.yaws.empty()) {
        if (!CheckTimes(r.times, _length, "rootMotion", error)) return false;
        if (r.positions.size() != r.times.size() || (!r.yaws.empty() && r.yaws.size() != r.times.size())) {
            error = "rootMotion: times, positions and yaws differ in count";
            return false;
        }
    }
    return true;
}

bool AnimationClip::OnLoaded(std::string& error) {
    // Checked first, so that a rejected clip returns its reason without deriving anything from bad
    // keys.
    if (!Validate(error)) return false;
    Prepare();
    return true;
}

std::shared_ptr<AnimationClip> AnimationClip::Make(float length, bool loop, std::vector<BoneCurve> curves,
                                                   RootMotionCurve rootMotion) {
    auto clip = std::make_shared<AnimationClip>();
    clip->_length = length;
    clip->_loop = loop;
    clip->_curves = std::move(curves);
    clip->_rootMotion = std::move(rootMotion);
    // Prepare reads the members, so it follows the moves. Make does not validate; the caller runs
    // Validate if the keys may be wrong.
    clip->Prepare();
    return clip;
}

} // namespace engine
