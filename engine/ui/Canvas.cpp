#include "ui/Canvas.h"

#include "core/Mathf.h"
#include "core/Scene.h"
#include "core/Screen.h"
#include "resources/ComponentRegistry.h"
#include "ui/UiSystem.h"

#include <cmath>

namespace engine {

ROLLPAINT_COMPONENT(Canvas)

void Canvas::DeclareFields(FieldList<Canvas>& f) {
    f.Add("referenceResolution", &Canvas::referenceResolution, FieldRange::Extent);
    f.Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight, FieldRange::NonNegative);
    f.Add("sortingOrder", &Canvas::sortingOrder);
}

float Canvas::scaleFactor() const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Falls back to 1 for an empty screen or reference size, which would otherwise put zero or
    // infinity into the logarithms and divisions.
    if (w <= 0.0f || h <= 0.0f || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    float match = Mathf::Clamp01(matchWidthOrHeight);
    // Blending logarithms makes doubling and halving cancel out: at match 0.5, a width ratio of 2
    // and a height ratio of 0.5 give a scale of 1, where a plain average would give 1.25.
    float logW = std::log2(w / referenceResolution.x), logH = std::log2(h / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * match);
}

Rect Canvas::rect() const {
    float s = scaleFactor();
    return {0.0f, 0.0f, static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

void Canvas::OnEnable() {
    scene().System<UiSystem>().Register(this);
}

void Canvas::OnDisable() {
    // Looks the system up without creating it, as it may already be gone.
    if (auto* ui = scene().FindSystem<UiSystem>()) ui->Unregister(this);
}

} // namespace engine
