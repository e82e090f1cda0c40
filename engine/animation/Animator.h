#pragma once
// Plays an AnimatorController on the bones below its object. Bones are descendant objects
// found by the names the clips use; the animator writes their local rotations (and positions
// where a clip keys them). With root motion on, the clips' root motion moves and turns the
// animator's own transform.
//
// Requests (Play, CrossFadeInFixedTime) take effect at the next Update, which the frame's
// animation phase calls with the frame time; Update(0) applies them at once without moving
// time. A cross-fade is visible (IsInTransition, next state) for at least one whole advance,
// even when it is shorter than a frame, so code that looks once per frame sees every fade.
//
// Sections: types · requests · state queries · internals.
#include "AnimatorController.h"
#include "core/Component.h"
#include "core/IRig.h"
#include "core/Ref.h"
#include "core/SlotRegistry.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ObjectRegistry;
struct PoseScratch;

/// What a layer plays: normalised time is 0 at the start and 1 at the end of the first pass
/// through the clip, and keeps growing after it (looping or not).
struct AnimatorStateInfo {
    int fullPathHash = 0;
    int shortNameHash = 0;
    float normalizedTime = 0.0f;
    float speed = 1.0f;
    float length = 0.0f; // of the clip, 0 for a state without one
    bool loop = false;

    bool IsName(const std::string& name) const;
};

struct AnimatorClipInfo {
    std::shared_ptr<const AnimationClip> clip;
    float weight = 1.0f;
};

class Animator : public Component, public IRig {
public:
    /// The identifier of a state name or full path ("Base Layer.Idle1").
    static int StringToHash(std::string_view text) { return AnimatorController::StringToHash(text); }

    const std::shared_ptr<AnimatorController>& controller() const { return _controller; }
    /// Starts every layer over in its default state.
    void SetController(std::shared_ptr<AnimatorController> controller);
    bool applyRootMotion() const { return _applyRootMotion; }
    void SetApplyRootMotion(bool on) { _applyRootMotion = on; }

    // ---- requests ----

    /// Switches the layer to the state at once (at the next Update), at a normalised time.
    /// A state the controller lacks logs an error naming it, changes nothing and returns false.
    bool Play(const std::string& stateName, int layer = 0, float normalizedTime = 0.0f);
    bool Play(int stateHash, int layer = 0, float normalizedTime = 0.0f);
    /// Fades the layer from what it shows now into the state over `fixedDuration` seconds; the
    /// state starts `fixedTimeOffset` seconds in. A fade requested during another takes over:
    /// the state being faded into becomes the one being left.
    bool CrossFadeInFixedTime(const std::string& stateName, float fixedDuration, int layer = 0,
                              float fixedTimeOffset = 0.0f);
    bool CrossFadeInFixedTime(int stateHash, float fixedDuration, int layer = 0,
                              float fixedTimeOffset = 0.0f);

    /// Applies pending requests, then advances every layer by `deltaTime` seconds. The frame's
    /// animation phase calls it; the component's own per-frame Update() stays the empty one.
    using Component::Update;
    void Update(float deltaTime);
    /// The longest local position its controller's clips key for `bone` (see IRig).
    float PosedOffset(const Transform& bone) const override;

    // ---- state queries ----

    int layerCount() const;
    bool HasState(int layer, const std::string& stateName) const;
    bool HasState(int layer, int stateHash) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// The destination of the fade in progress, or nothing.
    std::optional<AnimatorStateInfo> GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;
    std::vector<AnimatorClipInfo> GetNextAnimatorClipInfo(int layer) const;
    /// The clip of the layer's current state and of the state it fades into (null when there is
    /// none): the clips of the two lists above, without building lists.
    std::shared_ptr<const AnimationClip> CurrentClip(int layer) const;
    std::shared_ptr<const AnimationClip> NextClip(int layer) const;
    /// The clip a state would play (null for a missing state or one without a clip).
    std::shared_ptr<const AnimationClip> StateClip(int layer, const std::string& stateName) const;

    static void DeclareFields(FieldList<Animator>& f) {
        f.Add("_controller", &Animator::_controller);
        f.Add("_applyRootMotion", &Animator::_applyRootMotion);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

    // ---- internals ----
private:
    struct Request {
        const AnimatorState* state = nullptr;
        bool crossFade = false;
        float normalizedTime = 0.0f; // play
        float duration = 0.0f;       // cross-fade
        float timeOffset = 0.0f;     // cross-fade, seconds
    };
    struct LayerRun {
        const AnimatorState* current = nullptr;
        // Seconds into the current state, speed applied; double so that frame times add up
        // exactly enough for "the end of the first pass" to be reached on the frame it is due.
        double time = 0.0;
        const AnimatorState* next = nullptr;
        double nextTime = 0.0;
        float fadeDuration = 0.0f;
        float fadeElapsed = 0.0f;
        int fadeAdvances = 0;
        std::vector<Quat> fadeFromRotation; // per bone, the pose when the fade began
        std::vector<Vec3> fadeFromPosition;
        std::optional<Request> pending;
    };
    /// Update, with the bones posed (through the scene's scratch) or (`poseBones` false) only
    /// the root moved; a rig posed at a lower rate keeps its last pose (`poseNow` false).
    void Advance(float deltaTime, bool poseBones, bool poseNow, PoseScratch& scratch);
    /// Binds bones and starts the layers when the controller is new (lazily, from queries too).
    bool EnsureReady() const;
    const AnimatorState* Resolve(int layer, const std::string* name, int hash) const;
    bool Enqueue(int layer, const std::string* name, int hash, Request request);
    void Apply(LayerRun& run, const Request& r) const;
    void ApplyRootMotion(const LayerRun& run, double fromTime, double toTime, double fromNext, double toNext);
    void Pose(const LayerRun& run, PoseScratch& scratch);
    static AnimatorStateInfo Info(const AnimatorState& s, double time);
    static float Weight(const LayerRun& run);

    std::shared_ptr<AnimatorController> _controller;
    bool _applyRootMotion = false;

    mutable const AnimatorController* _prepared = nullptr;
    mutable std::vector<LayerRun> _layers;
    /// The bones' transforms, resolved from `_bones` again only after some object of the run
    /// was destroyed (the registry's count moved): a frame reads no handles.
    Transform* const* BoneTransforms() const;

    mutable std::vector<Ref<SceneObject>> _bones;        // by index in the controller's bones()
    mutable std::vector<Transform*> _boneTransforms;     // the same bones, null where none is live
    mutable const ObjectRegistry* _resolvedIn = nullptr; // where and when they were resolved
    mutable uint64_t _resolvedAt = 0;
    bool _posingBones = true; // in this advance

    friend class AnimationSystem;
    SlotHandle _animationSlot; // where the scene's AnimationSystem keeps it, while enabled
    uint32_t _poseStagger = 0; // spreads the frames a far rig poses in over the crowd
};

} // namespace engine
