#pragma once
// Draws the MeshFilter's mesh on the same object with this renderer's material.
#include "Renderer.h"
#include "resources/FieldList.h"

#include <cstddef>
#include <cstdint>

namespace engine {

class Mesh;
class MeshFilter;
struct ObjectRegistry;

class MeshRenderer : public Renderer {
public:
    /// The mesh of the MeshFilter beside it, or null. The filter is looked up again only once
    /// the object's components changed or some object was destroyed.
    const Mesh* mesh() const;

    void OnEnable() override;
    void OnDisable() override;

    static void DeclareFields(FieldList<MeshRenderer>& f) {
        f.Add("material", &MeshRenderer::_sharedMaterial);
    }

private:
    mutable const MeshFilter* _filter = nullptr;
    mutable const ObjectRegistry* _filterIn = nullptr;
    mutable uint64_t _filterAt = 0;
    mutable size_t _filterAmong = 0; // the object's component count when looked up
};

} // namespace engine
