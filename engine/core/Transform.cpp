#include "Transform.h"

#include "Assert.h"
#include "SceneObject.h"

#include <algorithm>

namespace engine {

namespace {
// A zero divisor yields 0 on that axis instead of infinity or NaN: (4, 3, 5) by (2, 0, 1) gives
// (2, 0, 5).
Vec3 SafeDivide(Vec3 a, Vec3 b) {
    auto d = [](float x, float y) { return y != 0.0f ? x / y : 0.0f; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
} // namespace

void Transform::SetLocalScale(Vec3 s) {
    _localScale = s;
    Touched();
}

void Transform::MirrorTo(LocalPose* mirror) const {
    ENGINE_ASSERT(!mirror || !_mirror || _mirror == mirror, "a transform keeps one mirror at a time");
    _mirror = mirror;
    if (!mirror) return;
    Mirror();
    mirror->reparented = false;
}

Vec3 Transform::position() const {
    if (!_parent) return _localPosition;
    const uint64_t v = version();
    if (v != _positionVersion) {
        _worldPosition = _parent->TransformPoint(_localPosition);
        _positionVersion = v;
    }
    return _worldPosition;
}

void Transform::SetPosition(Vec3 p) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}

Quat Transform::rotation() const {
    if (!_parent) return _localRotation;
    const uint64_t v = version();
    if (v != _rotationVersion) {
        _worldRotation = _parent->rotation() * _localRotation;
        _rotationVersion = v;
    }
    return _worldRotation;
}

void Transform::SetRotation(Quat q) {
    SetLocalRotation(_parent ? Quat::Inverse(_parent->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::lossyScale() const {
    return _parent ? Vec3::Scale(_parent->lossyScale(), _localScale) : _localScale;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    // Up the chain in a loop: into each parent's space in turn.
    Vec3 p = local;
    for (const Transform* t = this; t; t = t->_parent)
        p = t->_localPosition + t->_localRotation * Vec3::Scale(t->_localScale, p);
    return p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 inParent = _parent ? _parent->InverseTransformPoint(world) : world;
    // Undoes TransformPoint in reverse order: position, then rotation, then scale. On an axis
    // scaled to zero the local coordinate comes back as 0.
    return SafeDivide(Quat::Inverse(_localRotation) * (inParent - _localPosition), _localScale);
}

Vec3 Transform::TransformVector(Vec3 local) const {
    Vec3 inParent = _localRotation * Vec3::Scale(_localScale, local);
    return _parent ? _parent->TransformVector(inParent) : inParent;
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    Vec3 d = target - position();
    // Within about 1e-6 units of the target there is no usable direction, so the rotation is left
    // alone.
    if (d.SqrMagnitude() > 1e-12f) SetRotation(Quat::LookRotation(d, worldUp));
}

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return true;
    // Each check is worked out once: a build with the asserts off refuses the same moves.
    const bool destroyed = _owner.IsDestroyed();
    const bool parentDestroyed = parent && parent->_owner.IsDestroyed();
    const bool otherScene = parent && &parent->_owner.scene() != &_owner.scene();
    const bool underItself = parent && parent->IsChildOf(this);
    ENGINE_ASSERT(!destroyed, "SetParent: the object is destroyed");
    ENGINE_ASSERT(!parentDestroyed, "SetParent: the parent is destroyed");
    ENGINE_ASSERT(!otherScene, "SetParent: the parent belongs to another scene");
    ENGINE_ASSERT(!underItself, "SetParent: the parent is the object itself or below it");
    if (destroyed || parentDestroyed || otherScene || underItself) return false;
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    bool wasActive = _owner.activeInHierarchy();
    const uint64_t before = version();
    if (_parent) std::erase(_parent->_children, this);
    _parent = parent;
    if (_parent) _parent->_children.push_back(this);
    VersionPast(before);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        _localScale = _parent ? SafeDivide(worldScale, _parent->lossyScale()) : worldScale;
    }
    Touched();
    _owner.OnParentChanged(wasActive);
    return true;
}

size_t Transform::GetSiblingIndex() const {
    if (!_parent) return 0;
    auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
    return static_cast<size_t>(it - _parent->_children.begin());
}

void Transform::SetSiblingIndex(size_t index) {
    if (!_parent) return;
    auto& c = _parent->_children;
    std::erase(c, this);
    // The index applies to the list after removal, and a larger one means last: in a, b, c, moving
    // a to 1 gives b, a, c.
    c.insert(c.begin() + static_cast<std::ptrdiff_t>(std::min(index, c.size())), this);
}

Transform* Transform::Find(const std::string& path) const {
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (Transform* c : _children) {
        // Siblings may share a name, so when the rest of the path fails under one match the search
        // goes on to the next.
        if (c->_owner.name() != head) continue;
        if (slash == std::string::npos) return c;
        if (Transform* t = c->Find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* p = this; p; p = p->_parent)
        if (p == ancestor) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->_parent)
        t = t->_parent;
    return t;
}

void Transform::VersionPast(uint64_t before) {
    if (_mirror) _mirror->reparented = true;
    // The sum of the chain's own counts under the new parent may be smaller than under the old
    // one: raising this one's count keeps the whole subtree's versions from repeating.
    const uint64_t above = _parent ? _parent->version() : 0;
    if (_version + above <= before) _version = before - above + 1;
}

} // namespace engine
