#pragma once
// Advances every enabled Animator of a scene once per frame, in the frame's animation phase,
// by the scaled frame time.
#include "core/SceneSystem.h"
#include "core/SlotRegistry.h"
#include "core/SystemOrder.h"

#include <cstddef>

namespace engine {

class Animator;

class AnimationSystem : public SceneSystem {
public:
    using SceneSystem::SceneSystem;
    static constexpr int Order = SystemOrder::Animation;

    void Add(Animator* animator);
    void Remove(Animator* animator);
    size_t count() const { return _animators.size(); }

    void Advance(float deltaTime) override;

private:
    SlotRegistry<Animator*> _animators;
};

} // namespace engine
