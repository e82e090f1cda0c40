#pragma once
// Draws the MeshFilter's mesh on the same object with this renderer's material.
#include "Renderer.h"
#include "resources/FieldList.h"

namespace engine {

class Mesh;

class MeshRenderer : public Renderer {
public:
    /// The mesh of the MeshFilter beside it, or null.
    const Mesh* mesh() const;

    void OnEnable() override;
    void OnDisable() override;

    static void DeclareFields(FieldList<MeshRenderer>& f) {
        f.Add("material", &MeshRenderer::_sharedMaterial);
    }
};

} // namespace engine
