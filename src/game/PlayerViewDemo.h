#pragma once
// Drives a ball and a camera rig on their own, without the level loop: it initialises and
// throws the ball, steers it in a gentle weave, floats it, follows it with the camera and
// paints it in the colour of each coloured volume it rolls into (the volume then disappears,
// as a person does). The physics step is the one a presenter runs, in the same order.
#include "Presentations/CameraTracker.h"
#include "Views/TriggerHandler.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "game/CameraView.h"
#include "game/PlayerView.h"
#include "resources/FieldList.h"

#include <memory>
#include <vector>

namespace game {

class PlayerViewDemo : public engine::Component {
public:
    void Start() override;
    void FixedUpdate() override;

    int stamps() const { return _stamps; }
    CameraTracker* tracker() const { return _tracker.get(); }

    static void DeclareFields(engine::FieldList<PlayerViewDemo>& f);

private:
    void PaintFromVolumes(PlayerView& player);

    engine::Ref<PlayerView> _player;
    engine::Ref<CameraView> _camera;
    std::vector<engine::Ref<TriggerHandler>> _volumes;
    float _weaveAmplitude = 0.004f; // drag per step, screen fractions
    float _weavePeriod = 2.5f;      // seconds
    float _shakeStrength = 0.15f;
    std::unique_ptr<CameraTracker> _tracker;
    bool _thrown = false;
    float _time = 0.0f;
    int _stamps = 0;
};

} // namespace game
