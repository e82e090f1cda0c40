#include "AnimationSystem.h"

#include "Animator.h"

namespace engine {

void AnimationSystem::Add(Animator* animator) {
    _animators.Add(animator->_animationSlot, animator);
}

void AnimationSystem::Remove(Animator* animator) {
    _animators.Remove(animator->_animationSlot);
}

void AnimationSystem::Advance(float deltaTime) {
    // A walk that survives removal: an animator's root motion may enable or disable others
    // (through their hooks); one disabled meanwhile is not advanced, one enabled is.
    _animators.ForEach([deltaTime](Animator* a) {
        if (a->isActiveAndEnabled()) a->Update(deltaTime);
    });
}

} // namespace engine
