#pragma once
// The raycaster of a screen-space canvas (on the canvas's object): every graphic of the canvas
// that is a raycast target, not under a group that stops raycasts, and whose own test accepts
// the pointer's position is a hit; later graphics in drawing order lie on top.
#include "core/Component.h"
#include "resources/FieldList.h"
#include "ui/IRaycaster.h"

namespace engine {

class GraphicRaycaster : public Component, public IRaycaster {
public:
    const Camera* eventCamera() const override { return nullptr; }
    void Raycast(const PointerEventData& e, std::vector<RaycastResult>& results) override;

    void OnEnable() override;
    void OnDisable() override;

    static void DeclareFields(FieldList<GraphicRaycaster>&) {}
};

} // namespace engine
