/*
 * Tests points against circle, box and polygon shapes. OverlapPoint turns the point into the
 * shape's own units around its centre, and the ContainsLocal of the concrete class then decides.
 */
#include "ui/Collider2D.h"

#include "resources/ComponentRegistry.h"
#include "ui/RectTransform.h"

#include <cmath>

namespace engine {

ROLLPAINT_COMPONENT(CircleCollider2D)
ROLLPAINT_COMPONENT(BoxCollider2D)
ROLLPAINT_COMPONENT(PolygonCollider2D)

bool Collider2D::OverlapPoint(Vec2 point) const {
    Vec2 origin;
    float scale = 1.0f;
    if (const auto* r = GetComponent<RectTransform>()) {
        origin = r->screenPivot();
        scale = r->scaleFactor();
    } else {
        Vec3 p = transform().position();
        origin = {p.x, p.y};
    }
    // The offset is in canvas units, so it comes off after the division: with pivot (400, 300),
    // scale 2 and offset (10, 0), the point (440, 300) becomes (10, 0).
    return ContainsLocal((point - origin) / scale - offset);
}

void CircleCollider2D::DeclareFields(FieldList<CircleCollider2D>& f) {
    f.Add("offset", &Collider2D::offset);
    f.Add("radius", &CircleCollider2D::radius, FieldRange::Extent);
}

void BoxCollider2D::DeclareFields(FieldList<BoxCollider2D>& f) {
    f.Add("offset", &Collider2D::offset);
    f.Add("size", &BoxCollider2D::size, FieldRange::Extent);
}

bool BoxCollider2D::ContainsLocal(Vec2 local) const {
    return std::fabs(local.x) <= size.x * 0.5f && std::fabs(local.y) <= size.y * 0.5f;
}

void PolygonCollider2D::DeclareFields(FieldList<PolygonCollider2D>& f) {
    f.Add("offset", &Collider2D::offset);
    f.Add("points", &PolygonCollider2D::points);
}

bool PolygonCollider2D::ContainsLocal(Vec2 p) const {
    bool inside = false;
    // j trails i by one corner and starts at the last, which closes the outline. With no points
    // the body never runs and the result is false.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Vec2 a = points[i], b = points[j];
        // Horizontal edges fail the first comparison, so the division never sees equal heights.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

} // namespace engine
