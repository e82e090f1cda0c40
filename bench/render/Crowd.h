#pragma once
// Scenes the render benchmarks draw: a camera, a light and a crowd of figures on a grid that
// widens with the crowd, so every figure stays in view.
#include "core/Scene.h"
#include "render/Material.h"
#include "render/Mesh.h"

#include <memory>

namespace renderbench {

struct CrowdLook {
    std::shared_ptr<engine::Mesh> body = engine::Mesh::CreateCapsule(8, 2);
    std::shared_ptr<engine::Mesh> head = engine::Mesh::CreateSphere(8, 6);
    std::shared_ptr<engine::Material> bodyMaterial, headMaterial;
    CrowdLook();
};

/// Camera "Camera" and light "Sun" at the same place in every crowd scene.
void AddCameraAndLight(engine::Scene& scene);
/// Figures of two objects: a capsule body with a sphere head as its child.
void BuildCrowd(engine::Scene& scene, int figures, const CrowdLook& look);
/// Figures of a root and 15 bones (hips, spine, chest, neck, head, two arms and two legs of
/// three bones each); only the chest and the head draw, the other bones are bare objects.
void BuildPeople(engine::Scene& scene, int figures, const CrowdLook& look);

} // namespace renderbench
