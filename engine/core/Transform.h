#pragma once
// Placement of a scene object: local position, rotation and scale relative to its parent;
// world values are derived through the parent chain.
#include "Quat.h"
#include "Vec3.h"

#include <string>
#include <vector>

namespace engine {

class SceneObject;

/// A copy of a transform's local placement kept elsewhere (Transform::MirrorTo), with a flag
/// raised when the transform changes parent or leaves it. The reader resets the flag.
struct LocalPose {
    Quat rotation;
    Vec3 position;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    bool reparented = false;
};

// Aligned to a cache line, so that what a frame reads of it (below) is one line, not two.
class alignas(64) Transform {
public:
    explicit Transform(SceneObject& owner) : _owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return _owner; }

    // The local setters are inline: a crowd's pose writes a bone each, and a call passes the
    // rotation through memory, which costs more than the write.
    Vec3 localPosition() const { return _localPosition; }
    void SetLocalPosition(Vec3 p) {
        _localPosition = p;
        Touched();
    }
    Quat localRotation() const { return _localRotation; }
    void SetLocalRotation(Quat q) {
        _localRotation = q.Normalized();
        Touched();
    }
    Vec3 localScale() const { return _localScale; }
    void SetLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return _localRotation.eulerAngles(); }
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }

    Vec3 position() const;
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    /// World scale as the product of the local scales up the chain.
    Vec3 lossyScale() const;
    void SetPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return Quat::Inverse(rotation()) * world; }
    Vec3 TransformVector(Vec3 local) const;

    void Translate(Vec3 delta) { SetPosition(position() + delta); }
    /// Turns so that forward points at `target`.
    void LookAt(Vec3 target, Vec3 worldUp = Vec3::Up());
    void Rotate(Vec3 eulerDegrees) { SetLocalRotation(_localRotation * Quat::Euler(eulerDegrees)); }

    Transform* parent() const { return _parent; }
    /// Re-parents; with `worldPositionStays` the world placement is kept, otherwise the local.
    /// The parent must be a live object of the same scene, neither this one nor below it, and
    /// this object live (engine asserts); where the asserts are off, such a move is refused and
    /// returns false.
    bool SetParent(Transform* parent, bool worldPositionStays = true);
    size_t childCount() const { return _children.size(); }
    Transform* GetChild(size_t index) const { return index < _children.size() ? _children[index] : nullptr; }
    const std::vector<Transform*>& children() const { return _children; }
    /// Room for `count` children before the list grows (children taken on in play).
    void ReserveChildren(size_t count) { _children.reserve(count); }
    size_t GetSiblingIndex() const;
    void SetSiblingIndex(size_t index);
    /// Child by name; a path "a/b" descends.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform* ancestor) const;
    Transform* root();

    /// From now on every change of the local placement is copied to `mirror` as well (null:
    /// no longer), which gets the placement at once: a reader of many transforms, such as the
    /// render list posing a crowd, then reads one dense block rather than each transform. One
    /// mirror at a time; the owner of the mirror takes it back before the mirror goes.
    void MirrorTo(LocalPose* mirror) const;
    const LocalPose* mirror() const { return _mirror; }

    /// Grows with every change of this transform or an ancestor, re-parenting included, and
    /// never takes a value twice, so systems (and the world placement kept below) can resync.
    uint64_t version() const {
        uint64_t v = _version;
        for (const Transform* p = _parent; p; p = p->_parent)
            v += p->_version;
        return v;
    }

    /// version(), for a caller that knows `ancestorVersion`, the version() of `ancestor` now:
    /// the chain is climbed only up to it (all of it when `ancestor` is not above this one).
    uint64_t VersionUnder(const Transform* ancestor, uint64_t ancestorVersion) const {
        uint64_t v = _version;
        const Transform* p = _parent;
        for (; p && p != ancestor; p = p->_parent)
            v += p->_version;
        return p ? v + ancestorVersion : v;
    }

private:
    friend class Scene;
    void Touched() {
        ++_version;
        if (_mirror) Mirror();
    }
    void Mirror() const {
        _mirror->rotation = _localRotation;
        _mirror->position = _localPosition;
        _mirror->scale = _localScale;
    }
    /// After a change of parent: makes version() exceed `before`, its value under the old one.
    void VersionPast(uint64_t before);

    // What a frame reads and writes of a transform fills its first cache line: the parent and
    // version (physics sync checks every object's version each step), where the placement is
    // mirrored, and the local placement (the animation phase writes a crowd's bones every frame).
    Transform* _parent = nullptr;
    uint64_t _version = 0;
    mutable LocalPose* _mirror = nullptr;
    Quat _localRotation;
    Vec3 _localPosition;
    Vec3 _localScale{1.0f, 1.0f, 1.0f};
    // The world placement last worked out and the version() it holds for: people's positions
    // are read several times a step (their own checks, the physics sync, the bot) between moves.
    // All in the second cache line, so a world read touches two lines at most.
    mutable uint64_t _positionVersion = NoVersion;
    mutable uint64_t _rotationVersion = NoVersion;
    mutable Vec3 _worldPosition;
    mutable Quat _worldRotation;
    SceneObject& _owner;
    std::vector<Transform*> _children;
    static constexpr uint64_t NoVersion = ~uint64_t{0};
};

} // namespace engine
