#include "game/MultiColorTrailFx.h"

#include "core/Scene.h"
#include "resources/ComponentRegistry.h"

#include <algorithm>

namespace game {

using namespace engine;

ROLLPAINT_COMPONENT(MultiColorTrailFx)

void MultiColorTrailFx::Awake() {
    _fxViews.reserve(7);
}

void MultiColorTrailFx::Initialize() {
    ClearColor();
    _offsetRenderQueue = 0;
}

void MultiColorTrailFx::ClearColor() {
    _colors.clear();
    if (SceneObject* root = _fxRoot.get()) {
        // Destroying takes the child out of the list at once: go from the back.
        const auto& children = root->transform().children();
        for (size_t i = children.size(); i-- > 0;)
            if (i < children.size()) scene().Destroy(&children[i]->sceneObject());
    }
    _fxViews.clear();
}

void MultiColorTrailFx::AddColor(Color color) {
    if (std::find(_colors.begin(), _colors.end(), color) != _colors.end()) return;
    _colors.push_back(color);
    SceneObject* root = _fxRoot.get();
    if (!root || !_trailFxTemplate) {
        Log::Error("[MultiColorTrailFx] " + sceneObject().Path() + ": no trail root or template set");
        return;
    }
    FxView* fx = _trailFxTemplate->InstantiateAs<FxView>(scene(), &root->transform());
    if (!fx) {
        Log::Error("[MultiColorTrailFx] " + _trailFxTemplate->path() + ": the template's root has no FxView");
        return;
    }
    _fxViews.push_back(fx);
    fx->OverrideMaterialColor(color);
    fx->OverrideMaterialQueue(RenderQueue - _offsetRenderQueue);
    ++_offsetRenderQueue;
}

void MultiColorTrailFx::StopEmit() {
    for (const auto& fx : _fxViews)
        if (FxView* v = fx.get()) v->StopEmit();
}

void MultiColorTrailFx::StartEmit() {
    for (const auto& fx : _fxViews)
        if (FxView* v = fx.get()) v->StartEmit();
}

} // namespace game
