#include "AnimationClip.h"

#include "resources/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

namespace engine {

ROLLPAINT_ASSET(AnimationClip)

namespace {

/// Index of the key at or before `t` and the fraction towards the next one.
struct KeySpan {
    size_t index = 0;
    float fraction = 0.0f;
};

/// Written so that any `t` (NaN and infinities included) and any `count` keys stay in range:
/// the comparisons are the negated ones, which NaN fails, and the index is clamped to `count`.
KeySpan FindSpan(const std::vector<float>& times, size_t count, float t) {
    count = std::min(count, times.size());
    if (count < 2 || !(t > times.front())) return {0, 0.0f};
    if (!(t < times[count - 1])) return {count - 1, 0.0f};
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
        if (times[i] < 0.0f || times[i] > length + 1e-4f) {
            error = what + ": key time " + std::to_string(times[i]) + " lies outside 0.." +
                    std::to_string(length);
            return false;
        }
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
    if (_loop) return std::isfinite(time) ? Mathf::Clamp(Mathf::Repeat(time, _length), 0.0f, _length) : 0.0f;
    return Mathf::Clamp(time, 0.0f, _length);
}

Quat AnimationClip::SampleRotation(const BoneCurve& curve, float localTime) const {
    if (curve.rotations.empty()) return Quat::Identity();
    KeySpan s = FindSpan(curve.times, curve.rotations.size(), localTime);
    if (s.fraction <= 0.0f || s.index + 1 >= curve.rotations.size()) return curve.rotations[s.index];
    return Quat::Slerp(curve.rotations[s.index], curve.rotations[s.index + 1], s.fraction);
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
    size_t keys = r.yaws.empty() ? r.positions.size() : std::min(r.positions.size(), r.yaws.size());
    KeySpan s = FindSpan(r.times, keys, localTime);
    RootPose p;
    bool between = s.fraction > 0.0f && s.index + 1 < keys;
    p.position = between ? Vec3::LerpUnclamped(r.positions[s.index], r.positions[s.index + 1], s.fraction)
                         : r.positions[s.index];
    if (!r.yaws.empty())
        p.yaw = between ? Mathf::LerpUnclamped(r.yaws[s.index], r.yaws[s.index + 1], s.fraction)
                        : r.yaws[s.index];
    return p;
}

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
    return Validate(error);
}

std::shared_ptr<AnimationClip> AnimationClip::Make(float length, bool loop, std::vector<BoneCurve> curves,
                                                   RootMotionCurve rootMotion) {
    auto clip = std::make_shared<AnimationClip>();
    clip->_length = length;
    clip->_loop = loop;
    clip->_curves = std::move(curves);
    clip->_rootMotion = std::move(rootMotion);
    return clip;
}

} // namespace engine
