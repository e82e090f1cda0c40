#pragma once
// Shows two frame-rate figures on a UI text every frame: the rate of the smoothed mean frame
// time (AVG) and of the smoothed power mean of order spikePower (SPK), which long frames
// dominate, so SPK falls well below AVG when single frames stall. The smoothing goes on while
// the text is hidden; the text is formatted only while it is shown.
#include "core/Component.h"
#include "core/Ref.h"
#include "resources/FieldList.h"
#include "ui/Text.h"

namespace game {

class FpsView : public engine::Component {
public:
    engine::Ref<engine::Text> text;
    float spikePower = 8.0f;
    float interpolation = 0.05f;

    void Show();
    void Hide();
    /// One frame with this unscaled frame time (the frame hook passes the engine's).
    void Sample(float dt);

    float averageFps() const { return 1.0f / _frameTime; }
    float spikeFps() const;

    /// Reports a missing text once the scene or its owner had the chance to set it.
    void Start() override;
    void Update() override;

    static void DeclareFields(engine::FieldList<FpsView>& f);

private:
    float _frameTime = 0.0f;
    float _frameTimePowered = 0.0f;
};

} // namespace game
