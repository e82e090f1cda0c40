#include "AnimationSystem.h"

#include "Animator.h"
#include "core/EngineContext.h"
#include "core/Time.h"

namespace engine {

void AnimationSystem::Add(Animator* animator) {
    _animators.Add(animator->_animationSlot, animator);
    animator->_poseStagger = _added++;
}

void AnimationSystem::SetViewer(Vec3 position) {
    _viewer = position;
    _hasViewer = true;
}

uint32_t AnimationSystem::PoseInterval(float distanceSquared) const {
    float near = fullRateDistance * fullRateDistance;
    if (!(distanceSquared > near)) return 1;
    return distanceSquared > 4.0f * near ? 4 : 2;
}

void AnimationSystem::Remove(Animator* animator) {
    _animators.Remove(animator->_animationSlot);
    ++_removed;
}

namespace {

/// How many rigs ahead of the one advanced each wave of fetches reaches: far enough that a
/// wave's lines have arrived when the next wave (or the advance) reads them.
constexpr size_t FetchAnimatorAhead = 12;
constexpr size_t FetchPartsAhead = 6;
constexpr size_t FetchBonesAhead = 3;

} // namespace

// Inline, and fetching with the builtin itself: a function that only reads and fetches looks to
// the compiler as if it had no effect, and its calls are dropped.
[[gnu::always_inline]] inline void AnimationSystem::FetchAhead(size_t index, bool readable,
                                                               bool bones) const {
    const std::vector<Animator*>& items = _animators.items();
    const size_t n = items.size();
    if (index + FetchAnimatorAhead < n) {
        const char* a = reinterpret_cast<const char*>(items[index + FetchAnimatorAhead]);
        for (size_t offset = 0; offset < sizeof(Animator); offset += 64)
            __builtin_prefetch(a + offset);
    }
    if (!readable) return;
    if (index + FetchPartsAhead < n) {
        const Animator* a = items[index + FetchPartsAhead];
        // The owner's active flag sits just before its transform, whose root motion moves.
        const Transform& root = a->transform();
        __builtin_prefetch(reinterpret_cast<const char*>(&root) - 16);
        __builtin_prefetch(reinterpret_cast<const char*>(&root) + 16, 1);
        if (!a->_layers.empty()) __builtin_prefetch(a->_layers.data());
        if (!a->_boneTransforms.empty()) {
            __builtin_prefetch(a->_boneTransforms.data());
            __builtin_prefetch(a->_boneTransforms.data() + a->_boneTransforms.size() - 1);
        }
    }
    if (bones && index + FetchBonesAhead < n) {
        const Animator* a = items[index + FetchBonesAhead];
        // Kept pointers may be stale until the animator resolves them again: only fetched.
        for (const Transform* bone : a->_boneTransforms)
            if (bone) __builtin_prefetch(reinterpret_cast<const char*>(bone) + 16, 1);
    }
}

void AnimationSystem::Advance(float deltaTime) {
    const EngineContext& context = EngineContext::Current();
    const bool poseBones = context.devices.render || context.animation.poseBonesWithoutRenderDevice;
    const bool levelOfDetail = context.devices.render && _hasViewer;
    const uint64_t frame = Time::frameCount();
    const uint64_t removedBefore = _removed;
    // A walk that survives removal: an animator's root motion may enable or disable others
    // (through their hooks); one disabled meanwhile is not advanced, one enabled is.
    _animators.ForEach([&](Animator* const& item) {
        Animator* a = item;
        FetchAhead(static_cast<size_t>(&item - _animators.items().data()), _removed == removedBefore,
                   poseBones);
        if (!a->isActiveAndEnabled()) return;
        bool poseNow = poseBones;
        if (poseNow && levelOfDetail) {
            uint32_t interval = PoseInterval((a->transform().position() - _viewer).SqrMagnitude());
            poseNow = (frame + a->_poseStagger) % interval == 0;
        }
        a->Advance(deltaTime, poseBones, poseNow, _scratch);
    });
}

} // namespace engine
