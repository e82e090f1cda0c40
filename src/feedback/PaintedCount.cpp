#include "feedback/PaintedCount.h"

#include "core/Log.h"
#include "game/GameScene.h"
#include "resources/ComponentRegistry.h"

#include <algorithm>
#include <charconv>

namespace game {

ROLLPAINT_COMPONENT(PaintedCount)

void PaintedCount::DeclareFields(engine::FieldList<PaintedCount>& f) {
    f.Add("_gameScene", &PaintedCount::_gameScene);
    f.Add("_text", &PaintedCount::_text);
    f.Add("_one", &PaintedCount::_one);
    f.Add("_many", &PaintedCount::_many);
}

void PaintedCount::Awake() {
    const char* missing = !_gameScene ? "_gameScene" : !_text ? "_text" : nullptr;
    if (missing)
        engine::Log::Error("[PaintedCount] " + sceneObject().Path() + ": " + missing + " is not set");
    _line.reserve(std::max(_one.size(), _many.size()) + 16);
}

void PaintedCount::Update() {
    const GameScene* game = _gameScene.get();
    const Presenter* presenter = game ? game->presenter() : nullptr;
    if (!presenter) return;
    const int count = presenter->tally().killsThisLevel;
    if (count == _count) return;
    _count = count;
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    _line.assign(digits, end);
    _line.append(count == 1 ? _one : _many);
    if (engine::Text* t = _text.get()) t->SetText(_line);
}

} // namespace game
