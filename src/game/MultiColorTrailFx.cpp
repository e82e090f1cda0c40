#include "game/MultiColorTrailFx.h"

#include "core/Scene.h"
#include "resources/ComponentRegistry.h"

#include <algorithm>

namespace game {

using namespace engine;

ROLLPAINT_COMPONENT(MultiColorTrailFx)

void MultiColorTrailFx::Awake() {
    Reserve();
}

void MultiColorTrailFx::Reserve() {
    _fxViews.reserve(ReservedColors);
    _idle.reserve(ReservedColors);
    _colors.reserve(ReservedColors);
}

void MultiColorTrailFx::Initialize() {
    // Also here: the trail object may still be inactive, not yet awake, when it is initialised.
    Reserve();
    ClearColor();
    _offsetRenderQueue = 0;
    if (!_fxRoot || !_trailFxTemplate) return; // reported by the first AddColor
    _fxRoot->transform().ReserveChildren(PoolSize);
    while (_idle.size() < static_cast<size_t>(PoolSize)) {
        FxView* fx = MakeIdle();
        if (!fx) break;
        _idle.push_back(fx);
    }
}

FxView* MultiColorTrailFx::MakeIdle() {
    // Cloned as a root, so that it wakes even while this object is inactive, and given its
    // own materials and colour entry now rather than at its first use in play.
    FxView* fx = _trailFxTemplate->InstantiateAs<FxView>(scene(), nullptr);
    if (!fx) {
        Log::Error("[MultiColorTrailFx] " + _trailFxTemplate->path() + ": the template's root has no FxView");
        return nullptr;
    }
    fx->OverrideMaterialColor(Color::White());
    fx->OverrideMaterialQueue(RenderQueue);
    fx->sceneObject().SetActive(false);
    fx->transform().SetParent(&transform(), false);
    return fx;
}

void MultiColorTrailFx::ClearColor() {
    _colors.clear();
    for (const auto& ref : _fxViews)
        if (FxView* fx = ref.get()) {
            fx->sceneObject().SetActive(false);
            fx->transform().SetParent(&transform(), false);
            _idle.push_back(fx);
        }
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
    FxView* fx = nullptr;
    while (!fx && !_idle.empty()) {
        fx = _idle.back().get();
        _idle.pop_back();
    }
    if (!fx) fx = MakeIdle();
    if (!fx) return;
    fx->transform().SetParent(&root->transform(), false);
    fx->sceneObject().SetActive(true); // its emitters start afresh, as a new clone's would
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
