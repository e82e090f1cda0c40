#pragma once
// Advances every enabled Animator of a scene once per frame, in the frame's animation phase,
// by the scaled frame time.
#include "core/Quat.h"
#include "core/SceneSystem.h"
#include "core/SlotRegistry.h"
#include "core/SystemOrder.h"
#include "core/Vec3.h"

#include <cstddef>
#include <vector>

namespace engine {

class Animator;
class Transform;

/// One pose on its way to the bones: the bone of each curve and what it gets. Every animator
/// of a scene samples into the same one, so a crowd's posing keeps it in the nearest cache.
struct PoseScratch {
    std::vector<Transform*> bones;
    std::vector<Quat> rotations;
    std::vector<Vec3> positions;
};

class AnimationSystem : public SceneSystem {
public:
    using SceneSystem::SceneSystem;
    static constexpr int Order = SystemOrder::Animation;

    void Add(Animator* animator);
    void Remove(Animator* animator);
    size_t count() const { return _animators.size(); }

    void Advance(float deltaTime) override;
    PoseScratch& poseScratch() { return _scratch; }

private:
    SlotRegistry<Animator*> _animators;
    PoseScratch _scratch;
};

} // namespace engine
