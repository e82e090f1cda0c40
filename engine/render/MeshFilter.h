#pragma once
// Which mesh an object shows: a built-in shape ("Builtin/Cube") or a content mesh.
#include "Mesh.h"
#include "core/Component.h"
#include "resources/FieldList.h"

namespace engine {

class MeshFilter : public Component {
public:
    const std::shared_ptr<Mesh>& mesh() const { return _mesh; }
    /// Tells the renderer beside it, whose rig keeps what it draws.
    void SetMesh(std::shared_ptr<Mesh> mesh);

    static void DeclareFields(FieldList<MeshFilter>& f) { f.Add("mesh", &MeshFilter::_mesh); }

private:
    std::shared_ptr<Mesh> _mesh;
};

} // namespace engine
