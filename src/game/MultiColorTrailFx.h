#pragma once
// The ball's trail: one trail effect per colour the ball has collected, each a clone of the
// trail template under `_fxRoot` with its own material colour and a render queue of its own
// (3000 for the first since Initialize, one less for each later one), so the first colour
// collected is drawn last, on top. Emission starts and stops on all of them together.
#include "Views/FxView.h"
#include "core/Color.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "resources/FieldList.h"
#include "resources/Template.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace game {

class MultiColorTrailFx : public engine::Component {
public:
    static constexpr int RenderQueue = 3000;

    /// Removes every trail and starts the render queues again at RenderQueue.
    void Initialize();
    /// Removes every trail (and whatever else is under `_fxRoot`) and every colour; the render
    /// queues go on descending from where they were.
    void ClearColor();
    /// Adds a trail in `color` unless that exact colour (all four components) has one.
    void AddColor(engine::Color color);
    void StopEmit();
    void StartEmit();

    const std::vector<engine::Ref<FxView>>& fxViews() const { return _fxViews; }
    int offsetRenderQueue() const { return _offsetRenderQueue; }

    void Awake() override;

    static void DeclareFields(engine::FieldList<MultiColorTrailFx>& f) {
        f.Add("_fxRoot", &MultiColorTrailFx::_fxRoot);
        f.Add("_trailFxTemplate", &MultiColorTrailFx::_trailFxTemplate);
    }

private:
    engine::Ref<engine::SceneObject> _fxRoot;
    std::shared_ptr<const engine::Template> _trailFxTemplate;
    std::vector<engine::Color> _colors; // a set: few colours, compared exactly
    std::vector<engine::Ref<FxView>> _fxViews;
    int32_t _offsetRenderQueue = 0;
};

} // namespace game
