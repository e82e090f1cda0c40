/*
 * Keeps one line renderer and rewrites its colour, width and points on each draw, so a second draw
 * replaces the first shape. The object is made in the constructor, or by the next draw if it is
 * missing by then. Both draw methods make sure the renderer exists before calling Begin, and
 * return null if it still could not be made.
 */
#include "Presentations/LineDrawer.h"

#include "core/Log.h"
#include "core/Quat.h"
#include "core/Scene.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "render/Material.h"

namespace game {

using engine::Vec3;

LineDrawer::LineDrawer(float size, engine::Transform* parent) : lineSize(size) {
    Create(parent);
}

void LineDrawer::Create(engine::Transform* parent) {
    engine::Scene* scene = engine::Scene::Active();
    if (!scene) {
        engine::Log::Error("[LineDrawer] no active scene to draw in");
        return;
    }
    engine::SceneObject* o = scene->CreateObject("LineObj");
    if (parent) o->transform().SetParent(parent, true);
    auto* line = o->AddComponent<engine::LineRenderer>();
    line->SetSharedMaterial(std::make_shared<engine::Material>(engine::ShaderKind::Unlit));
    lineRenderer = line;
}

// Replaces a missing renderer only. The new object has no parent, and `size` overwrites the width
// given to the constructor.
void LineDrawer::Init(float size) {
    if (lineRenderer) return;
    Create(nullptr);
    lineSize = size;
}

engine::LineRenderer& LineDrawer::Begin(engine::Color color) {
    if (!lineRenderer) Init(DefaultLineSize);
    // Dereferences the handle unchecked, so callers must have ruled out the case where no scene is
    // active.
    engine::LineRenderer& line = *lineRenderer;
    line.SetColors(color, color);
    line.SetWidth(lineSize);
    return line;
}

engine::SceneObject* LineDrawer::DrawLine(Vec3 start, Vec3 end, engine::Color color) {
    if (!lineRenderer) Init(DefaultLineSize);
    if (!lineRenderer) return nullptr;
    engine::LineRenderer& line = Begin(color);
    line.loop = false;
    line.SetPositionCount(2);
    line.SetPosition(0, start);
    line.SetPosition(1, end);
    return &line.sceneObject();
}

engine::SceneObject* LineDrawer::DrawCircle(Vec3 center, float radius, engine::Color color) {
    if (!lineRenderer) Init(DefaultLineSize);
    if (!lineRenderer) return nullptr;
    engine::LineRenderer& line = Begin(color);
    line.loop = true;
    line.SetPositionCount(CirclePoints);
    engine::Quat r = engine::Quat::Identity();
    // The step must match CirclePoints: 36 × 10° = 360°. The last point lies at 350°, and `loop`
    // draws the closing segment back to the first.
    const engine::Quat step = engine::Quat::AngleAxis(10.0f, Vec3::Up());
    for (int k = 0; k < CirclePoints; ++k) {
        line.SetPosition(k, center + r * Vec3{0.0f, 0.0f, radius});
        r = r * step;
    }
    return &line.sceneObject();
}

void LineDrawer::Destroy() {
    if (engine::LineRenderer* line = lineRenderer.get()) line->scene().Destroy(&line->sceneObject());
    // An empty handle is what makes the next draw create a new object.
    lineRenderer = nullptr;
}

} // namespace game
