#include "feedback/LevelReadout.h"

#include "core/Log.h"
#include "core/Mathf.h"
#include "game/GameScene.h"
#include "game/LevelBounds.h"
#include "game/LevelView.h"
#include "game/PlayerView.h"
#include "resources/ComponentRegistry.h"

#include <charconv>

namespace game {

ROLLPAINT_COMPONENT(LevelReadout)

void LevelReadout::DeclareFields(engine::FieldList<LevelReadout>& f) {
    f.Add("_gameScene", &LevelReadout::_gameScene);
    f.Add("_levelText", &LevelReadout::_levelText);
    f.Add("_progressFill", &LevelReadout::_progressFill);
    f.Add("_prefix", &LevelReadout::_prefix);
}

void LevelReadout::Awake() {
    const char* missing = !_gameScene      ? "_gameScene"
                          : !_levelText    ? "_levelText"
                          : !_progressFill ? "_progressFill"
                                           : nullptr;
    if (missing)
        engine::Log::Error("[LevelReadout] " + sceneObject().Path() + ": " + missing + " is not set");
    _line.reserve(_prefix.size() + 16);
    if (engine::RectTransform* fill = _progressFill.get()) fill->anchorMax.x = fill->anchorMin.x;
}

void LevelReadout::MeasureLevel(const LevelView* level) {
    _measured = level;
    _startZ = PlayerView::ThrowStart().z;
    _goalZ = _startZ + 1.0f;
    if (!level || !level->goal()) return;
    if (auto box = LevelBounds::Goal(*level->goal())) _goalZ = box->min().z;
}

int LevelReadout::NumberOf(int index, int count) {
    if (index < 0 || count <= 0) return _levelNumber > 0 ? _levelNumber : 1;
    // The loop moves from the last level to the first: one more time round the list.
    if (_lastIndex == count - 1 && index == 0 && count > 1) ++_loops;
    _lastIndex = index;
    return _loops * count + index + 1;
}

void LevelReadout::Update() {
    const GameScene* game = _gameScene.get();
    const Presenter* presenter = game ? game->presenter() : nullptr;
    if (!presenter) return;
    const int number = NumberOf(game->levelIndex(), static_cast<int>(game->levelModels().size()));
    // Won, the next number shows once the next level is set up, not during the celebration.
    if (number != _levelNumber && (presenter->setupLevel() ? !presenter->level()->goaled() : true)) {
        _levelNumber = number;
        _line.assign(_prefix);
        char digits[16];
        auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        _line.append(digits, end);
        if (engine::Text* t = _levelText.get()) t->SetText(_line);
    }
    const LevelView* level = presenter->setupLevel() ? presenter->level() : nullptr;
    if (level) {
        if (level != _measured) MeasureLevel(level);
        const ViewController* vc = game->viewController();
        const PlayerView* player = vc ? vc->gameViews().player() : nullptr;
        if (level->goaled())
            _progress = 1.0f;
        else if (player && _goalZ > _startZ)
            _progress =
                engine::Mathf::Clamp01((player->transform().position().z - _startZ) / (_goalZ - _startZ));
        else
            _progress = 0.0f;
    }
    if (engine::RectTransform* fill = _progressFill.get())
        fill->anchorMax.x = fill->anchorMin.x + (1.0f - fill->anchorMin.x) * _progress;
}

} // namespace game
