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
}

void AnimationSystem::Advance(float deltaTime) {
    const EngineContext& context = EngineContext::Current();
    const bool poseBones = context.devices.render || context.animation.poseBonesWithoutRenderDevice;
    const bool levelOfDetail = context.devices.render && _hasViewer;
    const uint64_t frame = Time::frameCount();
    // A walk that survives removal: an animator's root motion may enable or disable others
    // (through their hooks); one disabled meanwhile is not advanced, one enabled is.
    _animators.ForEach([&](Animator* a) {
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
