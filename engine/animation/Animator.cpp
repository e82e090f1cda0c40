#include "Animator.h"

#include "AnimationSystem.h"
#include "core/Assert.h"
#include "core/EngineContext.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "resources/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

namespace engine {

ROLLPAINT_COMPONENT(Animator)

namespace {

// Tests all direct children before going deeper, so a match right below `parent` wins; after that
// the first child's whole subtree is searched before the second's. `parent` itself is not tested.
Transform* FindDescendant(Transform& parent, const std::string& name) {
    for (Transform* child : parent.children())
        if (child->sceneObject().name() == name) return child;
    for (Transform* child : parent.children())
        if (Transform* t = FindDescendant(*child, name)) return t;
    return nullptr;
}

float ClipLength(const AnimatorState* s) {
    return s && s->clip ? s->clip->length() : 0.0f;
}

} // namespace

bool AnimatorStateInfo::IsName(const std::string& name) const {
    int h = AnimatorController::StringToHash(name);
    return h == fullPathHash || h == shortNameHash;
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    _controller = std::move(controller);
    // Makes EnsureReady rebuild even when the same controller is set again, dropping pending
    // requests and running fades. Until then _layers still points at states of the old controller,
    // which may be gone.
    _prepared = nullptr;
}

void Animator::OnEnable() {
    scene().System<AnimationSystem>().Add(this);
}

void Animator::OnDisable() {
    if (auto* system = scene().FindSystem<AnimationSystem>()) system->Remove(this);
}

bool Animator::EnsureReady() const {
    if (!_controller) return false;
    if (_prepared == _controller.get()) return true;
    _prepared = _controller.get();
    _layers.assign(_controller->layers().size(), LayerRun{});
    for (size_t i = 0; i < _layers.size(); ++i)
        _layers[i].current = _controller->DefaultState(static_cast<int>(i));

    _bones.clear();
    for (const AnimatedBone& b : _controller->bones()) {
        Transform* bone = FindDescendant(sceneObject().transform(), b.name);
        if (!bone)
            Log::Warning("[Animator] " + sceneObject().Path() + ": no bone \"" + b.name + "\" for clip \"" +
                         b.firstClip->name() + "\"");
        _bones.emplace_back(bone ? &bone->sceneObject() : nullptr);
    }
    _boneTransforms.assign(_bones.size(), nullptr);
    _resolvedIn = nullptr;
    // The pose a cross-fade starts from is kept per bone: sized here, once, rather than at the
    // first fade in play.
    for (LayerRun& run : _layers) {
        run.fadeFromRotation.resize(_bones.size());
        run.fadeFromPosition.resize(_bones.size());
    }
    return true;
}

// ---- requests ----

const AnimatorState* Animator::Resolve(int layer, const std::string* name, int hash) const {
    // Only failures need the state described.
    auto what = [&] { return name ? "\"" + *name + "\"" : "with hash " + std::to_string(hash); };
    if (!_controller) {
        Log::Error("[Animator] " + sceneObject().Path() + ": no controller to play the state " + what());
        return nullptr;
    }
    if (layer < 0 || static_cast<size_t>(layer) >= _controller->layers().size()) {
        Log::Error("[Animator] " + sceneObject().Path() + ": no layer " + std::to_string(layer) +
                   " for the state " + what());
        return nullptr;
    }
    const AnimatorState* s =
        name ? _controller->FindState(layer, *name) : _controller->FindState(layer, hash);
    if (!s)
        Log::Error("[Animator] " + sceneObject().Path() + ": no state " + what() + " on layer " +
                   std::to_string(layer) + " of \"" + _controller->resourcePath() + "\"");
    return s;
}

bool Animator::Enqueue(int layer, const std::string* name, int hash, Request request) {
    // A layer beyond the controller's is a mismatch with content (logged by Resolve); a
    // negative one, or a time that is not a number, comes from code alone.
    ENGINE_ASSERT(layer >= 0, "an animator layer index is never negative");
    ENGINE_ASSERT(std::isfinite(request.normalizedTime) && std::isfinite(request.duration) &&
                      std::isfinite(request.timeOffset),
                  "an animator request's times are finite numbers");
    request.state = Resolve(layer, name, hash);
    if (!request.state || !EnsureReady()) return false;
    _layers[static_cast<size_t>(layer)].pending = request;
    return true;
}

bool Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    return Enqueue(layer, &stateName, 0, Request{nullptr, false, normalizedTime, 0.0f, 0.0f});
}

bool Animator::Play(int stateHash, int layer, float normalizedTime) {
    return Enqueue(layer, nullptr, stateHash, Request{nullptr, false, normalizedTime, 0.0f, 0.0f});
}

bool Animator::CrossFadeInFixedTime(const std::string& stateName, float fixedDuration, int layer,
                                    float fixedTimeOffset) {
    return Enqueue(
        layer, &stateName, 0,
        Request{nullptr, true, 0.0f, std::max(fixedDuration, 0.0f), std::max(fixedTimeOffset, 0.0f)});
}

bool Animator::CrossFadeInFixedTime(int stateHash, float fixedDuration, int layer, float fixedTimeOffset) {
    return Enqueue(
        layer, nullptr, stateHash,
        Request{nullptr, true, 0.0f, std::max(fixedDuration, 0.0f), std::max(fixedTimeOffset, 0.0f)});
}

void Animator::Apply(LayerRun& run, const Request& r) const {
    if (!r.crossFade) {
        run.current = r.state;
        run.time = static_cast<double>(r.normalizedTime) * ClipLength(r.state);
        run.next = nullptr;
        return;
    }
    if (run.next) {
        // The fade in progress gives way: its destination is now what is being left.
        run.current = run.next;
        run.time = run.nextTime;
    }
    run.next = r.state;
    run.nextTime = r.timeOffset * r.state->speed;
    run.fadeDuration = r.duration;
    run.fadeElapsed = 0.0f;
    run.fadeAdvances = 0;
    run.fadeFromRotation.resize(_bones.size());
    run.fadeFromPosition.resize(_bones.size());
    // Unposed bones hold no pose to fade from; a fade only ever blends bones.
    if (!_posingBones) return;
    Transform* const* bones = BoneTransforms();
    for (size_t i = 0; i < _bones.size(); ++i) {
        const Transform* bone = bones[i];
        run.fadeFromRotation[i] = bone ? bone->localRotation() : Quat::Identity();
        run.fadeFromPosition[i] = bone ? bone->localPosition() : Vec3::Zero();
    }
}

Transform* const* Animator::BoneTransforms() const {
    const ObjectRegistry& registry = EngineContext::Current().objects;
    if (_resolvedIn != &registry || _resolvedAt != registry.destroyed) {
        for (size_t i = 0; i < _bones.size(); ++i) {
            SceneObject* bone = _bones[i].get();
            _boneTransforms[i] = bone ? &bone->transform() : nullptr;
        }
        _resolvedIn = &registry;
        _resolvedAt = registry.destroyed;
    }
    return _boneTransforms.data();
}

void Animator::Update(float deltaTime) {
    Advance(deltaTime, true, true, scene().System<AnimationSystem>().poseScratch());
}

void Animator::Advance(float deltaTime, bool poseBones, bool poseNow, PoseScratch& scratch) {
    ENGINE_ASSERT(deltaTime >= 0.0f, "an animator advances by a time of zero or more");
    if (!EnsureReady()) return;
    deltaTime = std::isfinite(deltaTime) ? std::max(deltaTime, 0.0f) : 0.0f;
    _posingBones = poseBones;
    for (LayerRun& run : _layers) {
        if (run.pending) {
            Request r = *run.pending;
            run.pending.reset();
            Apply(run, r);
        }
        if (!run.current) continue;
        double from = run.time, fromNext = run.nextTime;
        if (deltaTime > 0.0f) {
            run.time += static_cast<double>(deltaTime) * run.current->speed;
            if (run.next) {
                run.nextTime += static_cast<double>(deltaTime) * run.next->speed;
                run.fadeElapsed += deltaTime;
                ++run.fadeAdvances;
            }
        }
        if (_applyRootMotion && deltaTime > 0.0f)
            ApplyRootMotion(run, from, run.time, fromNext, run.nextTime);
        if (run.next && run.fadeAdvances >= 2 && run.fadeElapsed >= run.fadeDuration) {
            run.current = run.next;
            run.time = run.nextTime;
            run.next = nullptr;
        }
        if (poseBones && poseNow) Pose(run, scratch);
    }
}

// Share of the destination state: 0.1 seconds into a 0.4 second fade gives 0.25. A duration of 0
// is handled apart to avoid dividing by zero.
float Animator::Weight(const LayerRun& run) {
    if (!run.next) return 0.0f;
    if (run.fadeDuration <= 0.0f) return 1.0f;
    return Mathf::Clamp01(run.fadeElapsed / run.fadeDuration);
}

namespace {

/// Offset (in the body's frame where the span began) and turn of a clip between two times,
/// following loops through their end.
struct RootDelta {
    Vec3 position;
    float yaw = 0.0f;
};

void AccumulateSpan(const AnimationClip& clip, float a, float b, RootDelta& total) {
    RootPose pa = clip.SampleRoot(a), pb = clip.SampleRoot(b);
    // Offsets are in the clip's start frame: express the step in the frame at `a`.
    Vec3 step = Quat::AngleAxis(-pa.yaw, Vec3::Up()) * (pb.position - pa.position);
    // total.yaw is still the turn before this span, so it carries the step into the frame where
    // the whole delta began. Adding this span's yaw first would bend the step by its own turn.
    total.position += Quat::AngleAxis(total.yaw, Vec3::Up()) * step;
    total.yaw += pb.yaw - pa.yaw;
}

RootDelta ClipRootDelta(const AnimationClip* clip, double from, double to) {
    RootDelta d;
    if (!clip || !clip->hasRootMotion() || to <= from) return d;
    float length = clip->length();
    if (!clip->isLooping()) {
        // Past the end both times clamp to `length`, so a finished clip stops moving the body.
        AccumulateSpan(*clip, Mathf::Clamp(static_cast<float>(from), 0.0f, length),
                       Mathf::Clamp(static_cast<float>(to), 0.0f, length), d);
        return d;
    }
    // Cut the span at each pass's end; a frame rarely holds more than one.
    float a = static_cast<float>(from - std::floor(from / length) * length);
    // For a 1 second clip from 2.75 to 3.25, `a` is 0.75 and 0.5 remains, so the pieces are 0.75
    // to 1 and 0 to 0.25. Sampling straight from 0.75 to 0.25 would give a step backwards.
    float remaining = static_cast<float>(to - from);
    for (int guard = 0; remaining > 0.0f && guard < 64; ++guard) {
        float b = std::min(length, a + remaining);
        AccumulateSpan(*clip, a, b, d);
        remaining -= b - a;
        a = 0.0f;
    }
    return d;
}

} // namespace

void Animator::ApplyRootMotion(const LayerRun& run, double fromTime, double toTime, double fromNext,
                               double toNext) {
    RootDelta d = ClipRootDelta(run.current->clip.get(), fromTime, toTime);
    if (run.next) {
        float w = Weight(run);
        RootDelta n = ClipRootDelta(run.next->clip.get(), fromNext, toNext);
        // Unlike Pose, which fades from a stored pose, this blends the movement of both clips, so
        // the state being left keeps driving the body as its weight falls.
        d.position = Vec3::LerpUnclamped(d.position, n.position, w);
        d.yaw = Mathf::LerpUnclamped(d.yaw, n.yaw, w);
    }
    if (d.position == Vec3::Zero() && d.yaw == 0.0f) return;
    Transform& t = transform();
    Quat rotation = t.rotation();
    // The delta is in the body's own frame, so it is scaled first and then turned by the rotation
    // held before this step.
    t.SetPosition(t.position() + rotation * Vec3::Scale(t.lossyScale(), d.position));
    t.SetRotation(rotation * Quat::AngleAxis(d.yaw, Vec3::Up()));
}

void Animator::Pose(const LayerRun& run, PoseScratch& scratch) {
    const AnimatorState* shown = run.next ? run.next : run.current;
    const AnimationClip* clip = shown->clip.get();
    if (!clip) return;
    float local = clip->LocalTime(static_cast<float>(run.next ? run.nextTime : run.time));
    float w = run.next ? Weight(run) : 1.0f;
    const std::vector<BoneCurve>& curves = clip->curves();
    const size_t count = curves.size();
    // The bones of a crowd lie far apart in memory: each one's line is fetched first, the
    // whole pose is sampled meanwhile, and only then are the bones written, in one pass.
    Transform* const* bones = BoneTransforms();
    const int* curveBones = shown->curveBones.data();
    scratch.bones.resize(count);
    scratch.rotations.resize(count);
    scratch.positions.resize(count);
    for (size_t k = 0; k < count; ++k) {
        Transform* t = bones[curveBones[k]];
        if (t) __builtin_prefetch(t, 1);
        scratch.bones[k] = t;
    }
    // Clips keyed at one rate for all bones find the keys of this time once.
    KeySpan span;
    bool shared = clip->FindSharedSpan(local, span);
    for (size_t k = 0; k < count; ++k) {
        const BoneCurve& curve = curves[k];
        auto index = static_cast<size_t>(curveBones[k]);
        Quat rotation = shared ? clip->SampleRotation(k, span) : clip->SampleRotation(curve, local);
        if (w < 1.0f) rotation = Quat::Slerp(run.fadeFromRotation[index], rotation, w);
        scratch.rotations[k] = rotation;
        if (!curve.positions.empty()) {
            Vec3 position = shared ? clip->SamplePosition(k, span) : clip->SamplePosition(curve, local);
            if (w < 1.0f) position = Vec3::LerpUnclamped(run.fadeFromPosition[index], position, w);
            scratch.positions[k] = position;
        }
    }
    for (size_t k = 0; k < count; ++k) {
        Transform* bone = scratch.bones[k];
        if (!bone) continue;
        bone->SetLocalRotation(scratch.rotations[k]);
        if (!curves[k].positions.empty()) bone->SetLocalPosition(scratch.positions[k]);
    }
}

float Animator::PosedOffset(const Transform& bone) const {
    if (!EnsureReady()) return 0.0f;
    Transform* const* bones = BoneTransforms();
    const std::vector<AnimatedBone>& animated = _controller->bones();
    for (size_t i = 0; i < animated.size(); ++i)
        if (bones[i] == &bone) return animated[i].posedOffset;
    return 0.0f;
}

// ---- state queries ----

AnimatorStateInfo Animator::Info(const AnimatorState& s, double time) {
    AnimatorStateInfo info;
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.shortNameHash;
    info.speed = s.speed;
    info.length = ClipLength(&s);
    info.loop = s.clip && s.clip->isLooping();
    // Not wrapped: 3 seconds into a 2 second clip gives 1.5.
    info.normalizedTime = info.length > 0.0f ? static_cast<float>(time / info.length) : 0.0f;
    return info;
}

int Animator::layerCount() const {
    return _controller ? static_cast<int>(_controller->layers().size()) : 0;
}

bool Animator::HasState(int layer, const std::string& stateName) const {
    return _controller && _controller->FindState(layer, stateName);
}

bool Animator::HasState(int layer, int stateHash) const {
    return _controller && _controller->FindState(layer, stateHash);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    // EnsureReady comes first so that _layers matches the controller. A request still pending does
    // not show here until the next Update.
    if (!EnsureReady() || layer < 0 || layer >= layerCount()) return {};
    const LayerRun& run = _layers[static_cast<size_t>(layer)];
    return run.current ? Info(*run.current, run.time) : AnimatorStateInfo{};
}

std::optional<AnimatorStateInfo> Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!IsInTransition(layer)) return std::nullopt;
    const LayerRun& run = _layers[static_cast<size_t>(layer)];
    return Info(*run.next, run.nextTime);
}

bool Animator::IsInTransition(int layer) const {
    if (!EnsureReady() || layer < 0 || layer >= layerCount()) return false;
    return _layers[static_cast<size_t>(layer)].next != nullptr;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    if (!EnsureReady() || layer < 0 || layer >= layerCount()) return {};
    const LayerRun& run = _layers[static_cast<size_t>(layer)];
    if (!run.current || !run.current->clip) return {};
    // Together with the weight from GetNextAnimatorClipInfo this adds up to 1; outside a fade the
    // current clip has all of it.
    return {AnimatorClipInfo{run.current->clip, 1.0f - Weight(run)}};
}

std::vector<AnimatorClipInfo> Animator::GetNextAnimatorClipInfo(int layer) const {
    if (!IsInTransition(layer)) return {};
    const LayerRun& run = _layers[static_cast<size_t>(layer)];
    if (!run.next->clip) return {};
    return {AnimatorClipInfo{run.next->clip, Weight(run)}};
}

std::shared_ptr<const AnimationClip> Animator::CurrentClip(int layer) const {
    if (!EnsureReady() || layer < 0 || layer >= layerCount()) return nullptr;
    const LayerRun& run = _layers[static_cast<size_t>(layer)];
    return run.current ? run.current->clip : nullptr;
}

std::shared_ptr<const AnimationClip> Animator::NextClip(int layer) const {
    if (!IsInTransition(layer)) return nullptr;
    return _layers[static_cast<size_t>(layer)].next->clip;
}

std::shared_ptr<const AnimationClip> Animator::StateClip(int layer, const std::string& stateName) const {
    const AnimatorState* s = _controller ? _controller->FindState(layer, stateName) : nullptr;
    return s ? s->clip : nullptr;
}

} // namespace engine
