#pragma once
// Marks the component whose object roots a rig: bones posed below it, with drawn parts hanging
// from them. The render list draws such a subtree as one group, culled once by a sphere about
// the root and placed in one pass down the rig, parents before children. What it relies on: the
// bones and parts are descendants of the marked object, and poses are written through the
// transforms' setters, and PosedOffset bounds where a pose puts a bone.
namespace engine {

class Transform;

class IRig {
public:
    virtual ~IRig() = default;
    /// The longest offset from its parent (local position) that a pose of this rig gives
    /// `bone`; 0 when no pose places it (turns alone never move a part beyond its bone's reach).
    virtual float PosedOffset(const Transform& bone) const = 0;
};

} // namespace engine
