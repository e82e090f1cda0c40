#include "feedback/LossLine.h"

#include "core/Log.h"
#include "game/GameScene.h"
#include "resources/ComponentRegistry.h"

namespace game {

ROLLPAINT_COMPONENT(LossLine)

void LossLine::DeclareFields(engine::FieldList<LossLine>& f) {
    f.Add("_gameScene", &LossLine::_gameScene);
    f.Add("_root", &LossLine::_root);
    f.Add("_text", &LossLine::_text);
    f.Add("_beforeFirstWin", &LossLine::_beforeFirstWin);
    f.Add("_afterAWin", &LossLine::_afterAWin);
}

void LossLine::Awake() {
    const char* missing = !_gameScene ? "_gameScene" : !_root ? "_root" : !_text ? "_text" : nullptr;
    if (missing) engine::Log::Error("[LossLine] " + sceneObject().Path() + ": " + missing + " is not set");
    if (engine::SceneObject* root = _root.get()) root->SetActive(false);
}

void LossLine::Update() {
    const GameScene* game = _gameScene.get();
    const Presenter* presenter = game ? game->presenter() : nullptr;
    const bool show = presenter && presenter->failing();
    if (show && !_shown) {
        if (engine::Text* t = _text.get())
            t->SetText(presenter->tally().completed > 0 ? _afterAWin : _beforeFirstWin);
    }
    if (show != _shown) {
        _shown = show;
        if (engine::SceneObject* root = _root.get()) root->SetActive(show);
    }
}

} // namespace game
