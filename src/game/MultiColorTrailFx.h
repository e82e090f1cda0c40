#pragma once
// The ball's trail: one trail effect per colour the ball has collected, each a clone of the
// trail template under `_fxRoot` with its own material colour and a render queue of its own
// (3000 for the first since Initialize, one less for each later one), so the first colour
// collected is drawn last, on top. Emission starts and stops on all of them together. The
// clones come from a pool made at Initialize (awake, with their own materials, parked inactive
// under this object), and a clear puts them back, so a death of a new colour in play clones
// nothing; a colour beyond the pool's clones one more.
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
    /// Trails made ahead: one for each of the people's colours.
    static constexpr int PoolSize = 4;
    /// Colours (and trails) the lists hold before they grow.
    static constexpr size_t ReservedColors = 7;

    /// Removes every trail, starts the render queues again at RenderQueue and fills the pool.
    void Initialize();
    /// Removes every trail (back to the pool; whatever else is under `_fxRoot` is destroyed)
    /// and every colour; the render queues go on descending from where they were.
    void ClearColor();
    /// Adds a trail in `color` unless that exact colour (all four components) has one.
    void AddColor(engine::Color color);
    void StopEmit();
    void StartEmit();

    const std::vector<engine::Ref<FxView>>& fxViews() const { return _fxViews; }
    int offsetRenderQueue() const { return _offsetRenderQueue; }
    /// Trail clones waiting in the pool.
    size_t idleCount() const { return _idle.size(); }

    void Awake() override;

    static void DeclareFields(engine::FieldList<MultiColorTrailFx>& f) {
        f.Add("_fxRoot", &MultiColorTrailFx::_fxRoot);
        f.Add("_trailFxTemplate", &MultiColorTrailFx::_trailFxTemplate);
    }

private:
    void Reserve();
    /// A clone of the trail template, awake and parked inactive under this object.
    FxView* MakeIdle();

    engine::Ref<engine::SceneObject> _fxRoot;
    std::shared_ptr<const engine::Template> _trailFxTemplate;
    std::vector<engine::Color> _colors; // a set: few colours, compared exactly
    std::vector<engine::Ref<FxView>> _fxViews;
    std::vector<engine::Ref<FxView>> _idle;
    int32_t _offsetRenderQueue = 0;
};

} // namespace game
