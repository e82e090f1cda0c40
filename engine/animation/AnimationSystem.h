#pragma once
// Advances every enabled Animator of a scene once per frame, in the frame's animation phase,
// by the scaled frame time. While a render device draws, rigs far from the viewer (the main
// camera, which the application hands over each frame) pose their bones at a lower rate:
// every frame within fullRateDistance, every other frame within twice it, every fourth beyond.
// Their roots, all that gameplay reads, move every frame.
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

    /// Where the drawing camera stands; without one every rig poses every frame.
    void SetViewer(Vec3 position);
    void ClearViewer() { _hasViewer = false; }
    float fullRateDistance = 30.0f;

private:
    /// Frames between two poses of a rig whose root is `distanceSquared` from the viewer.
    uint32_t PoseInterval(float distanceSquared) const;
    /// Asks early for what advancing the animator at `index` of the walk will read: the rigs of
    /// a crowd lie apart in memory, so each one's lines are fetched a few rigs ahead, in three
    /// waves (the animator; its layers, bone list and root; its bones), rather than one miss
    /// after another while it is advanced. `readable` is false once an animator left during
    /// the walk: items ahead may then be holes, and only their addresses are used. The bones
    /// are fetched only when they are posed.
    void FetchAhead(size_t index, bool readable, bool bones) const;

    SlotRegistry<Animator*> _animators;
    PoseScratch _scratch;
    Vec3 _viewer;
    bool _hasViewer = false;
    uint32_t _added = 0;   // animators taken on so far: staggers the far ones' posing frames
    uint64_t _removed = 0; // animators let go so far: tells a walk whether one left during it
};

} // namespace engine
