#include "AnimationSystem.h"

#include "Animator.h"
#include "core/EngineContext.h"

namespace engine {

void AnimationSystem::Add(Animator* animator) {
    _animators.Add(animator->_animationSlot, animator);
}

void AnimationSystem::Remove(Animator* animator) {
    _animators.Remove(animator->_animationSlot);
}

void AnimationSystem::Advance(float deltaTime) {
    const EngineContext& context = EngineContext::Current();
    const bool poseBones = context.devices.render || context.animation.poseBonesWithoutRenderDevice;
    // A walk that survives removal: an animator's root motion may enable or disable others
    // (through their hooks); one disabled meanwhile is not advanced, one enabled is.
    _animators.ForEach([this, deltaTime, poseBones](Animator* a) {
        if (a->isActiveAndEnabled()) a->Advance(deltaTime, poseBones, _scratch);
    });
}

} // namespace engine
