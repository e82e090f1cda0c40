#pragma once
// The drawn parts of one rig (the subtree below an IRig object, see core/IRig.h), kept by the
// RenderRegistry so that the render list handles a person as one thing: one bounding sphere
// about the root for culling, and the world matrices of the bones and parts in one flat pass
// (parents before children) from the root's world matrix, rather than a walk up the hierarchy
// per part. The layout (which transforms lead from the root to the parts) is made again when
// parts come or go, a node has another parent, or an object of the rig was destroyed.
#include "core/Ref.h"

#include <algorithm>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class Mesh;
class MeshRenderer;
class SceneObject;
class Transform;

class RenderRig {
public:
    explicit RenderRig(SceneObject& root);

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
    /// Asks for the nodes' transforms ahead of Pose.
    void Prefetch() const;
    /// Parts came or went since the layout was made (and so its reach).
    bool stale() const { return _stale; }
    size_t nodeCount() const { return _nodes.size(); }
    /// World matrices of every node, `world[0]` the root's (given), parents before children,
    /// measuring the reach on the way (`scratch` as for Measure); false (and the matrices
    /// unfinished) when a node has another parent than laid out.
    bool Pose(const glm::mat4& rootWorld, glm::mat4* world, float* scratch);
    /// The node of part `i`, an index into the matrices Pose writes.
    uint32_t partNode(size_t i) const { return _partNode[i]; }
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

    Ref<SceneObject> _root;
    std::vector<MeshRenderer*> _parts;
    std::vector<BatchMemo> _memos;
    std::vector<Node> _nodes;
    std::vector<Ref<SceneObject>> _nodeRefs; // to check the nodes once objects were destroyed
    std::vector<uint32_t> _partNode;
    std::vector<float> _partSize;
    std::vector<const Transform*> _chain; // the layout's buffers
    std::vector<float> _layoutScratch;
    float _poseReach = 0.0f, _seenReach = 0.0f, _detailRadius = 0.0f;
    bool _stale = true;
    uint64_t _partsChanged = 0;
    const void* _checkedIn = nullptr; // the object registry and its destroyed count when checked
    uint64_t _checkedAt = 0;
};

} // namespace engine
