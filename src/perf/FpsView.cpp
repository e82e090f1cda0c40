/*
 * Blends each frame into two running values, the frame time and the frame time raised to
 * spikePower, and converts them to rates only when they are read.
 */
#include "perf/FpsView.h"

#include "core/Mathf.h"
#include "core/Time.h"
#include "resources/ComponentRegistry.h"

#include <cmath>
#include <cstdio>

namespace game {

ROLLPAINT_COMPONENT(FpsView)

void FpsView::DeclareFields(engine::FieldList<FpsView>& f) {
    f.Add("text", &FpsView::text);
    f.Add("spikePower", &FpsView::spikePower, engine::FieldRange::Extent);
    f.Add("interpolation", &FpsView::interpolation, engine::FieldRange::NonNegative);
}

void FpsView::Show() {
    if (engine::Text* t = text.get()) t->SetEnabled(true);
}

void FpsView::Hide() {
    if (engine::Text* t = text.get()) t->SetEnabled(false);
}

// The root undoes the power and gives seconds again, so spikePower must not be zero. After steady
// frames of 1/60 s, one frame of 0.1 s at interpolation 0.05 takes AVG from 60 to 48 but SPK to
// about 14.5.
float FpsView::spikeFps() const {
    return 1.0f / std::pow(_frameTimePowered, 1.0f / spikePower);
}

void FpsView::Sample(float dt) {
    _frameTime = engine::Mathf::Lerp(_frameTime, dt, interpolation);
    _frameTimePowered = engine::Mathf::Lerp(_frameTimePowered, std::pow(dt, spikePower), interpolation);
    engine::Text* t = text.get();
    if (!t || !t->enabled()) return;
    // Formatted into a fixed buffer: a steady frame allocates nothing.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "AVG: %.1f\nSPK: %.1f", static_cast<double>(averageFps()),
                  static_cast<double>(spikeFps()));
    // Figures that round to the same digits leave the text untouched.
    if (t->text() != buffer) t->SetText(buffer);
}

void FpsView::Start() {
    if (!text) engine::Log::Error("[FpsView] " + sceneObject().Path() + ": text is not set");
}

void FpsView::Update() {
    Sample(engine::Time::unscaledDeltaTime());
}

} // namespace game
