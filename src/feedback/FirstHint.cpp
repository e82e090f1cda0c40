#include "feedback/FirstHint.h"

#include "core/Log.h"
#include "core/Time.h"
#include "game/GameScene.h"
#include "resources/ComponentRegistry.h"
#include "settings/PlayerSettings.h"

#include <cmath>

namespace game {

ROLLPAINT_COMPONENT(FirstHint)

void FirstHint::DeclareFields(engine::FieldList<FirstHint>& f) {
    f.Add("_gameScene", &FirstHint::_gameScene);
    f.Add("_root", &FirstHint::_root);
    f.Add("_finger", &FirstHint::_finger);
    f.Add("_swayDistance", &FirstHint::_swayDistance);
    f.Add("_swayPeriod", &FirstHint::_swayPeriod, engine::FieldRange::Extent);
}

void FirstHint::Awake() {
    const char* missing = !_gameScene ? "_gameScene" : !_root ? "_root" : nullptr;
    if (missing) engine::Log::Error("[FirstHint] " + sceneObject().Path() + ": " + missing + " is not set");
    if (engine::RectTransform* finger = _finger.get()) _fingerX = finger->anchoredPosition.x;
    if (engine::SceneObject* root = _root.get()) root->SetActive(false);
}

void FirstHint::Update() {
    PlayerSettings& settings = PlayerSettings::Current();
    const GameScene* game = _gameScene.get();
    const Presenter* presenter = game ? game->presenter() : nullptr;
    const ViewController* vc = game ? game->viewController() : nullptr;
    const ScreenInputPoller* input = vc ? vc->uiViews().playerInput() : nullptr;
    if (input && (input->dragging() || input->beginDrag()) && !settings.hintSeen()) {
        settings.MarkHintSeen();
        engine::Log::Info("[FirstHint] The player has dragged; the hint is not shown again");
    }
    const bool show = !settings.hintSeen() && presenter && presenter->setupLevel() &&
                      presenter->tally().completed == 0 && !presenter->failing();
    if (show != _shown) {
        _shown = show;
        _swayTime = 0.0f;
        if (engine::SceneObject* root = _root.get()) root->SetActive(show);
    }
    if (!show) return;
    _swayTime += engine::Time::unscaledDeltaTime();
    if (engine::RectTransform* finger = _finger.get())
        finger->anchoredPosition.x =
            _fingerX + _swayDistance * std::sin(_swayTime * 6.2831853f / _swayPeriod);
}

} // namespace game
