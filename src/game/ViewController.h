#pragma once
// The view registry: how the game reaches the scene objects that live for the whole game. It
// holds no logic; every reference is set in the scene and only read.
#include "core/Component.h"
#include "game/GameViews.h"
#include "game/Templates.h"
#include "game/UiViews.h"
#include "resources/FieldList.h"

namespace game {

class ViewController : public engine::Component {
public:
    const GameViews& gameViews() const { return _gameViews; }
    const UiViews& uiViews() const { return _uiViews; }
    const Templates& templates() const { return _templates; }
    /// For scenes assembled in code (tests, tools), before anything reads the registry.
    void SetViews(GameViews gameViews, UiViews uiViews, Templates templates) {
        _gameViews = std::move(gameViews);
        _uiViews = std::move(uiViews);
        _templates = std::move(templates);
    }

    static void DeclareFields(engine::FieldList<ViewController>& f);

private:
    GameViews _gameViews;
    UiViews _uiViews;
    Templates _templates;
};

} // namespace game
