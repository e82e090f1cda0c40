#include "AnimationSystem.h"

#include "Animator.h"

#include <algorithm>

namespace engine {

void AnimationSystem::Add(Animator* animator) {
    if (std::find(_animators.begin(), _animators.end(), animator) == _animators.end())
        _animators.emplace_back(animator);
}

void AnimationSystem::Remove(Animator* animator) {
    std::erase_if(_animators, [animator](const Ref<Animator>& a) { return !a || a.get() == animator; });
}

void AnimationSystem::Advance(float deltaTime) {
    // By index: an animator's root motion may enable or disable others (through their hooks).
    for (size_t i = 0; i < _animators.size(); ++i) {
        Animator* a = _animators[i].get();
        if (a && a->isActiveAndEnabled()) a->Update(deltaTime);
    }
    std::erase_if(_animators, [](const Ref<Animator>& a) { return !a; });
}

} // namespace engine
