/*
 * Fills a scene with a camera, a light and a crowd for the render benchmarks. Both crowd builders
 * first derive a column count from the crowd's size, then place each figure's root on the grid and
 * hang its parts below it as child objects. Meshes and materials come from the one CrowdLook
 * passed in and are shared by all figures, which differ only in their transforms.
 */
#include "Crowd.h"

#include "render/Camera.h"
#include "render/Light.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"

using namespace engine;

namespace renderbench {

namespace {

// Smallest multiple of ten whose square holds the crowd: 100 figures give 10, 1000 give 40 (30 ×
// 30 is only 900) and 5000 give 80.
int Columns(int figures) {
    int columns = 10;
    while (columns * columns < figures)
        columns += 10;
    return columns;
}

SceneObject* PlaceFigure(Scene& scene, const char* name, int i, int columns) {
    // The grid stays 30 units wide however many columns it has: 10 columns stand 3 apart, 40 stand
    // 0.75 apart.
    float spacing = 30.0f / static_cast<float>(columns);
    SceneObject* f = scene.CreateObject(name);
    f->transform().SetPosition(
        {(static_cast<float>(i % columns) - static_cast<float>(columns) * 0.5f) * spacing, 0.5f,
         static_cast<float>(i / columns) * spacing});
    // Scale follows the spacing, so figures shrink as the grid tightens: 1.5 at 10 columns, 0.375
    // at 40.
    f->transform().SetLocalScale(Vec3::One() * spacing * 0.5f);
    return f;
}

SceneObject* Draws(SceneObject* o, const std::shared_ptr<Mesh>& mesh,
                   const std::shared_ptr<Material>& material) {
    o->AddComponent<MeshFilter>()->SetMesh(mesh);
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    return o;
}

} // namespace

CrowdLook::CrowdLook()
    : bodyMaterial(std::make_shared<Material>(ShaderKind::Lit)),
      headMaterial(std::make_shared<Material>(ShaderKind::Lit)) {
    bodyMaterial->SetColor({0.9f, 0.2f, 0.2f});
    headMaterial->SetColor({0.96f, 0.78f, 0.64f});
}

void AddCameraAndLight(Scene& scene) {
    SceneObject* cam = scene.CreateObject("Camera");
    cam->transform().SetPosition({0, 9, -12});
    cam->transform().SetEulerAngles({30, 0, 0});
    cam->AddComponent<Camera>();
    scene.CreateObject("Sun")->AddComponent<Light>()->transform().SetEulerAngles({50, -30, 0});
}

void BuildCrowd(Scene& scene, int figures, const CrowdLook& look) {
    int columns = Columns(figures);
    for (int i = 0; i < figures; ++i) {
        SceneObject* f = Draws(PlaceFigure(scene, "Figure", i, columns), look.body, look.bodyMaterial);
        SceneObject* h = Draws(scene.CreateObject("Head", &f->transform()), look.head, look.headMaterial);
        // Offset and scale are in the body's space, so the head shrinks with its figure.
        h->transform().SetLocalPosition({0, 1.4f, 0});
        h->transform().SetLocalScale(Vec3::One() * 0.8f);
    }
}

void BuildPeople(Scene& scene, int figures, const CrowdLook& look) {
    int columns = Columns(figures);
    for (int i = 0; i < figures; ++i) {
        SceneObject* root = PlaceFigure(scene, "Person", i, columns);
        // Returns the new bone, so calls can nest: the inner call makes the parent that the outer
        // one hangs its bone on.
        auto bone = [&scene](const char* name, SceneObject* parent, Vec3 at) {
            SceneObject* b = scene.CreateObject(name, &parent->transform());
            b->transform().SetLocalPosition(at);
            return b;
        };
        SceneObject* hips = bone("Hips", root, {0, 0, 0});
        SceneObject* spine = bone("Spine", hips, {0, 0.3f, 0});
        SceneObject* chest = Draws(bone("Chest", spine, {0, 0.3f, 0}), look.body, look.bodyMaterial);
        SceneObject* neck = bone("Neck", chest, {0, 0.5f, 0});
        Draws(bone("Head", neck, {0, 0.4f, 0}), look.head, look.headMaterial)
            ->transform()
            .SetLocalScale(Vec3::One() * 0.8f);
        // Mirrors the limbs in x. Each side adds six bones to the five of the trunk, so a person
        // is a root and 17 bones.
        for (float side : {-1.0f, 1.0f}) {
            SceneObject* upper = bone("UpperArm", chest, {side * 0.4f, 0.4f, 0});
            bone("Hand", bone("LowerArm", upper, {side * 0.3f, 0, 0}), {side * 0.3f, 0, 0});
            SceneObject* thigh = bone("UpperLeg", hips, {side * 0.2f, -0.1f, 0});
            bone("Foot", bone("LowerLeg", thigh, {0, -0.4f, 0}), {0, -0.4f, 0});
        }
    }
}

} // namespace renderbench
