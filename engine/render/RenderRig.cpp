#include "RenderRig.h"

#include "Mesh.h"
#include "MeshRenderer.h"
#include "RenderMath.h"
#include "core/EngineContext.h"
#include "core/IRig.h"
#include "core/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {
float RigMaxAbs(Vec3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

/// parent × TRS(p, q, s) for affine matrices, the bottom row taken as (0, 0, 0, 1).
void RigCompose(const glm::mat4& parent, Vec3 p, Quat q, Vec3 s, glm::mat4& out) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    const glm::vec3 c0 = glm::vec3(1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy)) * s.x;
    const glm::vec3 c1 = glm::vec3(2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx)) * s.y;
    const glm::vec3 c2 = glm::vec3(2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy)) * s.z;
    const glm::vec4 a0 = parent[0], a1 = parent[1], a2 = parent[2], a3 = parent[3];
    out[0] = a0 * c0.x + a1 * c0.y + a2 * c0.z;
    out[1] = a0 * c1.x + a1 * c1.y + a2 * c1.z;
    out[2] = a0 * c2.x + a1 * c2.y + a2 * c2.z;
    out[3] = a0 * p.x + a1 * p.y + a2 * p.z + a3;
}
} // namespace

RenderRig::RenderRig(SceneObject& root) : _root(&root) {}

RenderRig::~RenderRig() {
    ReleaseMirrors();
}

void RenderRig::ReleaseMirrors() {
    if (!_mirrored) return;
    _mirrored = false;
    for (size_t i = 0; i < _nodeRefs.size(); ++i)
        if (const SceneObject* node = _nodeRefs[i].get())
            if (node->transform().mirror() == &_slots[i].local) node->transform().MirrorTo(nullptr);
}

bool RenderRig::ReadNodes(bool mirror) {
    if (_mirrored) return true;
    bool mirroredElsewhere = false;
    for (size_t i = 0; i < _nodes.size(); ++i) {
        const Transform& t = *_nodes[i].transform;
        if (i > 0 && t.parent() != _nodes[_nodes[i].parent].transform) return false;
        _slots[i].local.rotation = t.localRotation();
        _slots[i].local.position = t.localPosition();
        _slots[i].local.scale = t.localScale();
        mirroredElsewhere = mirroredElsewhere || t.mirror();
    }
    if (mirror && !mirroredElsewhere) {
        for (size_t i = 0; i < _nodes.size(); ++i)
            _nodes[i].transform->MirrorTo(&_slots[i].local);
        _mirrored = true;
    }
    return true;
}

void RenderRig::PrefetchRoot() const {
    if (_mirrored)
        __builtin_prefetch(_slots.data());
    else if (!_nodes.empty())
        __builtin_prefetch(_nodes[0].transform);
}

bool RenderRig::RootWorld(glm::mat4& world) const {
    if (!_mirrored || !_rootOnTop || _slots.empty() || _slots[0].local.reparented) return false;
    const LocalPose& p = _slots[0].local;
    world = TRS(p.position, p.rotation, p.scale);
    return true;
}

const Transform* RenderRig::root() const {
    // Laid out and no object destroyed since it was checked: the first node is the root.
    const ObjectRegistry& objects = EngineContext::Current().objects;
    if (!_stale && !_nodes.empty() && _checkedIn == &objects && _checkedAt == objects.destroyed)
        return _nodes[0].transform;
    const SceneObject* o = _root.get();
    return o ? &o->transform() : nullptr;
}

void RenderRig::AddPart(MeshRenderer* part) {
    _parts.push_back(part);
    _memos.push_back(BatchMemo());
    _stale = true;
    ++_partsChanged;
}

void RenderRig::RemovePart(MeshRenderer* part) {
    auto it = std::find(_parts.begin(), _parts.end(), part);
    if (it == _parts.end()) return;
    _memos.erase(_memos.begin() + (it - _parts.begin()));
    _parts.erase(it);
    _stale = true;
    ++_partsChanged;
}

bool RenderRig::NodesLive() const {
    const ObjectRegistry& objects = EngineContext::Current().objects;
    if (_checkedIn == &objects && _checkedAt == objects.destroyed) return true;
    for (const Ref<SceneObject>& node : _nodeRefs)
        if (!node) return false;
    return true;
}

bool RenderRig::Prepare(std::vector<MeshRenderer*>& strays) {
    const ObjectRegistry& objects = EngineContext::Current().objects;
    // A destroyed object may have been a part's mesh filter: what the parts draw is read again.
    if (_checkedIn != &objects || _checkedAt != objects.destroyed) ++_partsChanged;
    if (_stale || !NodesLive()) Layout(strays);
    _checkedIn = &objects;
    _checkedAt = objects.destroyed;
    return !_parts.empty() && !_nodes.empty();
}

void RenderRig::Layout(std::vector<MeshRenderer*>& strays) {
    _stale = false;
    ReleaseMirrors();
    _nodes.clear();
    _nodeRefs.clear();
    _partPlace.clear();
    const Transform* root = this->root();
    if (!root) {
        strays.insert(strays.end(), _parts.begin(), _parts.end());
        _parts.clear();
        _memos.clear();
        return;
    }
    // Kept buffers and a search of the few nodes, so that laying a rig out again (a part hidden,
    // a material set in play) allocates nothing once the rig was laid out whole.
    auto nodeOf = [this](const Transform* t) {
        for (size_t n = 0; n < _nodes.size(); ++n)
            if (_nodes[n].transform == t) return static_cast<uint32_t>(n);
        return UINT32_MAX;
    };
    _nodes.push_back(Node{root, 0});
    _nodeRefs.emplace_back(&root->sceneObject());
    size_t kept = 0;
    for (size_t i = 0; i < _parts.size(); ++i) {
        MeshRenderer* part = _parts[i];
        _chain.clear();
        const Transform* t = &part->transform();
        uint32_t parent = UINT32_MAX;
        while (t && (parent = nodeOf(t)) == UINT32_MAX) {
            _chain.push_back(t);
            t = t->parent();
        }
        if (!t) { // no longer below the root
            strays.push_back(part);
            continue;
        }
        for (auto it = _chain.rbegin(); it != _chain.rend(); ++it) {
            const auto here = static_cast<uint32_t>(_nodes.size());
            _nodes.push_back(Node{*it, parent});
            parent = here;
            _nodeRefs.emplace_back(&(*it)->sceneObject());
        }
        const uint32_t node = parent;
        _parts[kept] = part;
        _memos[kept] = _memos[i];
        _partPlace.push_back(PartPlace{node, MeshSize(part->mesh())});
        ++kept;
    }
    _parts.resize(kept);
    _memos.resize(kept);
    // The block the nodes mirror into once the rig is posed for drawing.
    _slots.assign(_nodes.size(), Slot());
    for (size_t i = 0; i < _nodes.size(); ++i)
        _slots[i].parent = _nodes[i].parent;
    _rootOnTop = root->parent() == nullptr;
    ReadNodes(false);
    // Where a pose may put each bone (the rig's own answer), or where it stands when longer.
    const IRig* rig = root->sceneObject().GetComponent<IRig>();
    _layoutScratch.assign(3 * _nodes.size(), 0.0f);
    float* offset = _layoutScratch.data() + 2 * _nodes.size();
    for (size_t i = 1; i < _nodes.size(); ++i)
        offset[i] = std::max(_slots[i].local.position.Magnitude(),
                             rig ? rig->PosedOffset(*_nodes[i].transform) : 0.0f);
    _poseReach = ChainReach(offset, _layoutScratch.data());
    _seenReach = 0.0f;
    const float* scale = _layoutScratch.data() + _nodes.size(); // as ChainReach left it
    _detailRadius = 0.0f;
    for (size_t i = 0; i < _parts.size(); ++i) {
        const Mesh* mesh = _parts[i]->mesh();
        if (mesh && mesh->variantCount() > 0)
            _detailRadius = std::max(_detailRadius, mesh->roundRadius() * scale[_partPlace[i].node]);
    }
}

float RenderRig::MeshSize(const Mesh* mesh) {
    return mesh ? mesh->bounds().center.Magnitude() + mesh->bounds().extents.Magnitude() : 0.0f;
}

float RenderRig::ChainReach(const float* offset, float* scratch) const {
    float* distance = scratch;
    float* scale = scratch + _nodes.size();
    distance[0] = 0.0f;
    scale[0] = 1.0f;
    const Slot* slots = _slots.data();
    for (size_t i = 1; i < _slots.size(); ++i) {
        const uint32_t up = slots[i].parent;
        distance[i] = distance[up] + offset[i] * scale[up];
        scale[i] = scale[up] * RigMaxAbs(_slots[i].local.scale);
    }
    float reach = 0.0f;
    for (const PartPlace& part : _partPlace)
        reach = std::max(reach, distance[part.node] + part.size * scale[part.node]);
    return reach;
}

void RenderRig::Measure(float* scratch) {
    // A node with another parent is seen (and the rig laid out again) when it is next posed.
    if (!ReadNodes(false)) return;
    float* offset = scratch + 2 * _nodes.size();
    for (size_t i = 1; i < _nodes.size(); ++i)
        offset[i] = _slots[i].local.position.Magnitude();
    _seenReach = ChainReach(offset, scratch);
}

bool RenderRig::Pose(const glm::mat4& rootWorld, glm::mat4* world, float* scratch) {
    world[0] = rootWorld;
    // Measured on the way (as Measure does), from the same reads.
    float* distance = scratch;
    float* scale = scratch + _nodes.size();
    distance[0] = 0.0f;
    scale[0] = 1.0f;
    if (!ReadNodes(true)) return false;
    const Slot* slots = _slots.data();
    for (size_t i = 1; i < _slots.size(); ++i) {
        const LocalPose& local = slots[i].local;
        if (local.reparented) return false;
        const uint32_t up = slots[i].parent;
        const Vec3 p = local.position, s = local.scale;
        RigCompose(world[up], p, local.rotation, s, world[i]);
        distance[i] = distance[up] + p.Magnitude() * scale[up];
        scale[i] = scale[up] * RigMaxAbs(s);
    }
    float reach = 0.0f;
    for (const PartPlace& part : _partPlace)
        reach = std::max(reach, distance[part.node] + part.size * scale[part.node]);
    _seenReach = reach;
    return true;
}

const SceneObject& RenderRig::partObject(size_t i) const {
    return _nodes[_partPlace[i].node].transform->sceneObject();
}

void RenderRig::PrefetchSelf() const {
    const char* self = reinterpret_cast<const char*>(this);
    for (size_t at = 0; at < sizeof(RenderRig); at += 64)
        __builtin_prefetch(self + at);
}

void RenderRig::Prefetch() const {
    if (!_mirrored) {
        for (const Node& node : _nodes)
            __builtin_prefetch(node.transform);
        return;
    }
    auto fetch = [](const void* data, size_t bytes) {
        const char* block = static_cast<const char*>(data);
        for (size_t at = 0; at < bytes; at += 64)
            __builtin_prefetch(block + at);
    };
    fetch(_slots.data(), _slots.size() * sizeof(Slot));
    fetch(_partPlace.data(), _partPlace.size() * sizeof(PartPlace));
    fetch(_memos.data(), _memos.size() * sizeof(BatchMemo));
}

} // namespace engine
