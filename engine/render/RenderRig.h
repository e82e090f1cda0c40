#pragma once
// The drawn parts of one rig (the subtree below an IRig object, see core/IRig.h), kept by the
// RenderRegistry so that the render list handles a person as one thing: one bounding sphere
// about the root for culling, and the world matrices of the bones and parts in one flat pass
// (parents before children) from the root's world matrix, rather than a walk up the hierarchy
// per part. The layout (which transforms lead from the root to the parts) is made again when
// parts come or go, a node has another parent, or an object of the rig was destroyed.
//
// While a rig is drawn, its nodes' transforms mirror their local placements into one block the
// rig keeps (Transform::MirrorTo), so that a frame reads that block, not the transforms scattered
// among the scene's objects. Out of view for a whole build the rig gives the mirrors back (a
// crowd posed where no camera sees it writes each bone once, not twice; a camera that sees only
// some other corner, like the paint rig's, takes nothing away from one the main camera draws);
// a rig with a node that keeps another mirror reads the transforms.
#include "core/Ref.h"
#include "core/Transform.h"

#include <algorithm>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class Mesh;
class MeshRenderer;
class SceneObject;

class RenderRig {
public:
    explicit RenderRig(SceneObject& root);
    ~RenderRig();
    RenderRig(const RenderRig&) = delete;
    RenderRig& operator=(const RenderRig&) = delete;

    /// The root, or null once it was destroyed.
    const Transform* root() const;
    /// Parts in the order they were enabled.
    const std::vector<MeshRenderer*>& parts() const { return _parts; }
    void AddPart(MeshRenderer* part);
    void RemovePart(MeshRenderer* part);

    /// Makes the layout current when parts came or went or a node was destroyed; parts that
    /// are no longer below the root go to `strays` (and out of the rig). False when nothing of
    /// the rig can be drawn.
    bool Prepare(std::vector<MeshRenderer*>& strays);
    /// Lays the rig out again at the next Prepare (a node has another parent).
    void Restale() { _stale = true; }
    /// The root's world matrix from the mirrored block, when the root has no parent (as laid
    /// out and still); false when the caller must work it out from the root's transform.
    bool RootWorld(glm::mat4& world) const;
    /// Asks for the rig itself ahead of reading it, then for its root's placement (the culling
    /// pass over every rig reads both).
    void PrefetchSelf() const;
    void PrefetchRoot() const;
    /// Drawn in build `build` of a render list (Pose starts the mirrors).
    void Drawn(uint64_t build) { _drawnIn = build; }
    /// Out of view in build `build`: unless drawn in it or the one before, the nodes stop
    /// mirroring into the block.
    void Undrawn(uint64_t build) {
        if (_mirrored && _drawnIn + 1 < build) ReleaseMirrors();
    }
    /// The nodes stop mirroring into the block.
    void ReleaseMirrors();
    /// Asks for what Pose reads ahead of it.
    void Prefetch() const;
    /// Parts came or went since the layout was made (and so its reach).
    bool stale() const { return _stale; }
    size_t nodeCount() const { return _nodes.size(); }
    /// World matrices of every node, `world[0]` the root's (given), parents before children,
    /// measuring the reach on the way (`scratch` as for Measure); false (and the matrices
    /// unfinished) when a node has another parent than laid out.
    bool Pose(const glm::mat4& rootWorld, glm::mat4* world, float* scratch);
    /// The node of part `i`, an index into the matrices Pose writes.
    uint32_t partNode(size_t i) const { return _partPlace[i].node; }
    /// The object of part `i`, through its node (the renderer itself is not read).
    const SceneObject& partObject(size_t i) const;
    /// Radius about the root's origin, in its own space, that holds every part in any turn of
    /// the bones: each bone's offset from its parent laid end to end, the longer of where it was
    /// laid out and where a pose may put it (IRig::PosedOffset), or where it was last seen.
    float reach() const { return std::max(_poseReach, _seenReach); }
    /// The largest radius of the round of a part that has coarser variants (Mesh::Variant,
    /// Mesh::roundRadius, under the part's largest scale), in the root's space as laid out: the
    /// size that picks the level of detail of the whole rig, so that its parts switch together
    /// and its largest round part does not show the switch.
    float detailRadius() const { return _detailRadius; }
    /// Measures the reach from where the bones and parts are placed now (`scratch`: two floats a
    /// node), so that a bone moved by code, not a pose, is held too.
    void Measure(float* scratch);

    /// A part's mesh or material changed (or might have): the memos are taken again, and the
    /// layout (with the parts' sizes) made again.
    void PartsChanged() {
        ++_partsChanged;
        _stale = true;
    }
    uint64_t partsChanged() const { return _partsChanged; }
    /// The render list's memo of what a part draws and in which of its batches (kept here,
    /// beside the part, so that a frame reads neither the renderer nor its mesh filter).
    struct BatchMemo {
        const void* list = nullptr;
        uint64_t epoch = 0, changes = 0; // the list's batch epoch and the rig's partsChanged
        const void* mesh = nullptr;
        const void* material = nullptr;
        uint64_t order = 0; // the part's enable order
        uint32_t batch = 0;
    };
    BatchMemo& memo(size_t i) { return _memos[i]; }

private:
    struct Node {
        const Transform* transform = nullptr;
        uint32_t parent = 0; // index of the parent node; the root is its own
    };
    void Layout(std::vector<MeshRenderer*>& strays);
    static float MeshSize(const Mesh* mesh);
    /// The reach over the nodes' offsets (`offset[i]`, node 0 the root's own) and scales now.
    float ChainReach(const float* offset, float* scratch) const;
    /// No node was destroyed since the layout was checked.
    bool NodesLive() const;
    /// Without mirrors, copies the nodes' placements into the block, and then has them
    /// mirrored when `mirror` and no node keeps another mirror; false when a node has another
    /// parent than laid out.
    bool ReadNodes(bool mirror);

    Ref<SceneObject> _root;
    std::vector<MeshRenderer*> _parts;
    std::vector<BatchMemo> _memos;
    std::vector<Node> _nodes;
    /// What posing reads of a node, side by side: its local placement and its parent's index.
    struct Slot {
        LocalPose local;
        uint32_t parent = 0;
    };
    std::vector<Slot> _slots;                // by node
    bool _mirrored = false;                  // the nodes' transforms keep `_slots` current
    bool _rootOnTop = false;                 // the root had no parent when laid out
    uint64_t _drawnIn = 0;                   // the render list build that last drew it
    std::vector<Ref<SceneObject>> _nodeRefs; // to check the nodes once objects were destroyed
    struct PartPlace {
        uint32_t node = 0;
        float size = 0.0f; // the mesh's reach about its origin
    };
    std::vector<PartPlace> _partPlace;    // by part
    std::vector<const Transform*> _chain; // the layout's buffers
    std::vector<float> _layoutScratch;
    float _poseReach = 0.0f, _seenReach = 0.0f, _detailRadius = 0.0f;
    bool _stale = true;
    uint64_t _partsChanged = 0;
    const void* _checkedIn = nullptr; // the object registry and its destroyed count when checked
    uint64_t _checkedAt = 0;
};

} // namespace engine
