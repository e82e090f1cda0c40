#pragma once
// A keyframed motion of a rig: per-bone local rotations (and optionally positions) over a
// length in seconds, a loop flag and an optional root motion that carries the whole body.
//
// Content form ("asset": "AnimationClip"):
//   {"length": 1.2, "loop": true,
//    "curves": [{"bone": "Hips", "times": [0, 0.6, 1.2], "rotations": [[0,0,0], [5,0,0], [0,0,0]],
//                "positions": [[0,0.95,0], [0,0.9,0], [0,0.95,0]]}],
//    "rootMotion": {"times": [0, 1.2], "positions": [[0,0,0], [0,0,3]], "yaws": [0, 0]}}
// Rotations are Euler degrees (or x, y, z, w quaternions); "positions" and "rootMotion" may
// be left out. Keys are sampled linearly (rotations by slerp) and held outside their range.
#include "core/Quat.h"
#include "core/Vec3.h"
#include "resources/Asset.h"
#include "resources/FieldList.h"

#include <string>
#include <vector>

namespace engine {

/// Keys of one bone.
struct BoneCurve {
    std::string bone;
    std::vector<float> times;
    std::vector<Quat> rotations;
    std::vector<Vec3> positions; // empty: the bone keeps its own local position

    static void DeclareFields(FieldList<BoneCurve>& f) {
        f.Add("bone", &BoneCurve::bone);
        f.Add("times", &BoneCurve::times, FieldRange::NonNegative);
        f.Add("rotations", &BoneCurve::rotations);
        f.Add("positions", &BoneCurve::positions, FieldRange::Coordinate);
    }
};

/// Placement of the body relative to where the clip started: offset in the body's own frame
/// at the start (x right, y up, z forward) and turn about the up axis in degrees.
struct RootMotionCurve {
    std::vector<float> times;
    std::vector<Vec3> positions;
    std::vector<float> yaws; // empty: no turn

    static void DeclareFields(FieldList<RootMotionCurve>& f) {
        f.Add("times", &RootMotionCurve::times, FieldRange::NonNegative);
        f.Add("positions", &RootMotionCurve::positions, FieldRange::Coordinate);
        f.Add("yaws", &RootMotionCurve::yaws);
    }
};

/// Root placement sampled at one time.
struct RootPose {
    Vec3 position;
    float yaw = 0.0f;
};

/// Index of the key at or before a time and the fraction towards the next one.
struct KeySpan {
    size_t index = 0;
    float fraction = 0.0f;
};

class AnimationClip : public Asset {
public:
    /// The last part of its resource path ("Animation/Clips/Idle1" gives "Idle1").
    std::string name() const;
    float length() const { return _length; }
    bool isLooping() const { return _loop; }
    const std::vector<BoneCurve>& curves() const { return _curves; }
    bool hasRootMotion() const { return !_rootMotion.times.empty(); }

    /// Time inside the clip for `time` seconds since its start: wrapped for a loop, held at
    /// the ends otherwise.
    float LocalTime(float time) const;
    Quat SampleRotation(const BoneCurve& curve, float localTime) const;
    Vec3 SamplePosition(const BoneCurve& curve, float localTime) const;
    RootPose SampleRoot(float localTime) const;

    /// When every curve keys at the same times (clips keyed at a fixed rate do), the span of
    /// `localTime` among them, found once for all curves; false otherwise. Sampling curve `k`
    /// with it gives what SampleRotation / SamplePosition give at that time; `k` is one of this
    /// clip's curves and the span this clip's (engine asserts).
    bool FindSharedSpan(float localTime, KeySpan& span) const;
    Quat SampleRotation(size_t curve, KeySpan span) const;
    Vec3 SamplePosition(size_t curve, KeySpan span) const;

    bool OnLoaded(std::string& error) override;

    /// Builds a clip in code (tests, tools); Validate reports what is wrong with it.
    static std::shared_ptr<AnimationClip> Make(float length, bool loop, std::vector<BoneCurve> curves = {},
                                               RootMotionCurve rootMotion = {});
    bool Validate(std::string& error) const;

    static void DeclareFields(FieldList<AnimationClip>& f) {
        f.Add("length", &AnimationClip::_length, FieldRange::Duration);
        f.Add("loop", &AnimationClip::_loop);
        f.Add("curves", &AnimationClip::_curves);
        f.Add("rootMotion", &AnimationClip::_rootMotion);
    }

private:
    /// The part of a slerp between two neighbouring keys that does not depend on the fraction.
    struct KeyArc {
        float theta = 0.0f;
        float sinTheta = 0.0f;
        bool flip = false;   // the second key is negated to take the short way
        bool linear = false; // close enough to interpolate linearly
    };
    /// Derives the shared key times and the key arcs (after loading or making).
    void Prepare();
    Quat SampleRotation(size_t curve, const BoneCurve& c, KeySpan span) const;

    float _length = 1.0f;
    bool _loop = false;
    std::vector<BoneCurve> _curves;
    RootMotionCurve _rootMotion;
    bool _sharedTimes = false;
    std::vector<std::vector<KeyArc>> _arcs; // per curve, per pair of neighbouring rotation keys
};

} // namespace engine
