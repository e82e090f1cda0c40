/*
 * Turns points and paths into scene objects: lines and circles come from a short-lived LineDrawer
 * whose object outlives it, while a dot is a sphere mesh built here. The path methods first make a
 * container in the active scene, then draw segment by segment and move each line under it. With no
 * active scene an error is logged and the single-shape methods return null, which the path methods
 * pass over.
 */
#include "Presentations/Drawer.h"

#include "Presentations/LineDrawer.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"
#include "resources/Resources.h"

namespace game {

using engine::SceneObject;
using engine::Vec3;

namespace {

SceneObject* CreateContainer(const char* name) {
    engine::Scene* scene = engine::Scene::Active();
    if (!scene) {
        engine::Log::Error("[Drawer] no active scene to draw in");
        return nullptr;
    }
    return scene->CreateObject(name);
}

// Moves a line from the drawer's parent into the container, keeping its world placement. Either
// may be null when no scene is active; then nothing moves.
void Adopt(SceneObject* container, SceneObject* child) {
    if (container && child) child->transform().SetParent(&container->transform(), true);
}

Vec3 At(engine::Vec2 p) {
    return {p.x, p.y, 0.0f};
}

} // namespace

Drawer::Drawer(engine::Transform* parent) : _parent(parent ? &parent->sceneObject() : nullptr) {}

// Looks the parent up on each call, so once it is destroyed new objects go to the scene root.
engine::Transform* Drawer::Parent() const {
    SceneObject* o = _parent.get();
    return o ? &o->transform() : nullptr;
}

SceneObject* Drawer::DrawLine(Vec3 start, Vec3 end, engine::Color color, float lineSize) {
    LineDrawer line(lineSize, Parent());
    return line.DrawLine(start, end, color);
}

SceneObject* Drawer::DrawCircle(Vec3 center, float radius, engine::Color color) {
    LineDrawer line(0.05f, Parent());
    return line.DrawCircle(center, radius, color);
}

SceneObject* Drawer::DrawDot(Vec3 pos, engine::Color color) {
    engine::Scene* scene = engine::Scene::Active();
    if (!scene) {
        engine::Log::Error("[Drawer] no active scene to draw in");
        return nullptr;
    }
    SceneObject* dot = scene->CreateObject("Sphere");
    dot->AddComponent<engine::MeshFilter>()->SetMesh(engine::Resources::Load<engine::Mesh>("Builtin/Sphere"));
    auto* renderer = dot->AddComponent<engine::MeshRenderer>();
    dot->transform().SetPosition(pos);
    // The position is set first and the reparenting keeps it, so `pos` stays a world position
    // whatever the parent's own placement.
    if (engine::Transform* p = Parent()) dot->transform().SetParent(p, true);
    renderer->material()->SetColor(color);
    return dot;
}

void Drawer::DrawPath(const std::vector<engine::Vec2>& path, engine::Color color, float lineSize) {
    SceneObject* container = CreateContainer("Path");
    // Comparing i + 1 avoids size() - 1, which would wrap round for an empty path; 4 points give 3
    // lines, 0 or 1 give none.
    for (size_t i = 0; i + 1 < path.size(); ++i)
        Adopt(container, DrawLine(At(path[i]), At(path[i + 1]), color, lineSize));
}

void Drawer::DrawLoopPath(const std::vector<engine::Vec2>& path, engine::Color color, float lineSize) {
    DrawLoopPath([&](Vec3 from, Vec3 to) { return DrawLine(from, to, color, lineSize); },
                 [&](Vec3 center, float) { return DrawDot(center, color); }, path, false);
}

void Drawer::DrawLoopPath(const DrawLineDelegate& drawLineDelegate,
                          const DrawSphereDelegate& /*drawSphereDelegate*/,
                          const std::vector<engine::Vec2>& path, bool /*log*/) {
    SceneObject* container = CreateContainer("LoopPath");
    if (path.size() < 3) return;
    for (size_t i = 0; i + 1 < path.size(); ++i)
        Adopt(container, drawLineDelegate(At(path[i]), At(path[i + 1])));
    // A triangle gets two lines from the loop and its third here.
    Adopt(container, drawLineDelegate(At(path.back()), At(path.front())));
}

} // namespace game
