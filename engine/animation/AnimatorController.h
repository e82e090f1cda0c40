#pragma once
// The states an Animator can play, by layer. Each state has a name, a clip (or none) and a
// playback speed; its identity is the hash of its full path "<layer name>.<state name>".
//
// Content form ("asset": "AnimatorController"):
//   {"layers": [{"name": "Base Layer", "defaultState": "Idle1",
//                "states": [{"name": "Idle1", "clip": "Animation/Clips/Idle1", "speed": 1}]}]}
// A layer without "defaultState" starts in its first state.
#include "AnimationClip.h"
#include "resources/Asset.h"
#include "resources/FieldList.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip; // may be null: the state poses nothing
    float speed = 1.0f;
    // Derived when the controller loads.
    int fullPathHash = 0;
    int shortNameHash = 0;
    std::vector<int> curveBones; // per curve of the clip, its index in the controller's bones()

    static void DeclareFields(FieldList<AnimatorState>& f) {
        f.Add("name", &AnimatorState::name);
        f.Add("clip", &AnimatorState::clip);
        f.Add("speed", &AnimatorState::speed, FieldRange::Speed);
    }
};

/// A bone some clip of the controller keys, with the first clip that keys it (for messages).
struct AnimatedBone {
    std::string name;
    std::shared_ptr<AnimationClip> firstClip;
    float posedOffset = 0.0f; // the longest local position a clip keys for it (0: none keys one)
};

struct AnimatorLayer {
    std::string name = "Base Layer";
    std::string defaultState;
    std::vector<AnimatorState> states;

    static void DeclareFields(FieldList<AnimatorLayer>& f) {
        f.Add("name", &AnimatorLayer::name);
        f.Add("defaultState", &AnimatorLayer::defaultState);
        f.Add("states", &AnimatorLayer::states);
    }
};

class AnimatorController : public Asset {
public:
    /// FNV-1a (32 bits) of the UTF-8 text, read as a signed integer: the identifier of state
    /// names and full paths. Stable across runs and platforms.
    static int StringToHash(std::string_view text);

    const std::vector<AnimatorLayer>& layers() const { return _layers; }
    /// A state by its short name or full path ("Idle1" or "Base Layer.Idle1"), or nullptr.
    const AnimatorState* FindState(int layer, const std::string& name) const;
    /// A state by the hash of its full path or of its short name, or nullptr.
    const AnimatorState* FindState(int layer, int hash) const;
    const AnimatorState* DefaultState(int layer) const;
    /// Every bone the states' clips key, once each, in order of first use.
    const std::vector<AnimatedBone>& bones() const { return _bones; }

    bool OnLoaded(std::string& error) override;

    /// Builds a controller in code (tests); Build derives the hashes and bone indices and checks
    /// the states.
    static std::shared_ptr<AnimatorController> Make(std::vector<AnimatorLayer> layers);
    bool Build(std::string& error);

    static void DeclareFields(FieldList<AnimatorController>& f) {
        f.Add("layers", &AnimatorController::_layers);
    }

private:
    int BoneIndex(const BoneCurve& curve, const std::shared_ptr<AnimationClip>& clip);

    std::vector<AnimatorLayer> _layers;
    std::vector<AnimatedBone> _bones;
};

} // namespace engine
