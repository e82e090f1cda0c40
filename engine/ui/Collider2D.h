#pragma once
// 2D hit shapes that give a UI raycast target an outline other than its rectangle. A shape is
// given in canvas units around its object's pivot (plus an offset) and is tested against
// points in the same space as the object: screen pixels for an element of a screen-space
// canvas (the canvas's scale applied), or world x and y around the object's position for an
// object without a RectTransform.
#include "core/Component.h"
#include "resources/FieldList.h"

#include <vector>

namespace engine {

class Collider2D : public Component {
public:
    Vec2 offset;

    /// Whether the shape contains a point (edges included).
    bool OverlapPoint(Vec2 point) const;

protected:
    /// Whether the shape contains a point given relative to its centre, in its own units.
    virtual bool ContainsLocal(Vec2 local) const = 0;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 50.0f;
    static void DeclareFields(FieldList<CircleCollider2D>& f);

protected:
    bool ContainsLocal(Vec2 local) const override { return local.SqrMagnitude() <= radius * radius; }
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{100.0f, 100.0f};
    static void DeclareFields(FieldList<BoxCollider2D>& f);

protected:
    bool ContainsLocal(Vec2 local) const override;
};

/// A simple polygon (convex or not), its corners in order; the even-odd rule decides inside.
class PolygonCollider2D : public Collider2D {
public:
    std::vector<Vec2> points;
    static void DeclareFields(FieldList<PolygonCollider2D>& f);

protected:
    bool ContainsLocal(Vec2 local) const override;
};

} // namespace engine
