#pragma once
// "LEVEL N" at the top of the screen and a bar under it that fills with the ball's progress
// along the course: 0 at the ball's start, 1 at the goal, measured along +z between the start
// and the near face of the goal's volume (each level's own, measured once when it is set up).
// N is the level's place in the list, from 1, and goes on rising as the list loops (a list of
// 16 shows LEVEL 17 for its first level played again); a jump back through the debug menu
// shows the number of the level jumped to, in the same loop.
#include "core/Component.h"
#include "core/Ref.h"
#include "resources/FieldList.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

#include <string>

namespace game {

class GameScene;
class LevelView;

class LevelReadout : public engine::Component {
public:
    int levelNumber() const { return _levelNumber; }
    /// 0..1; 0 before any level is set up.
    float progress() const { return _progress; }

    void Awake() override;
    void Update() override;

    static void DeclareFields(engine::FieldList<LevelReadout>& f);

private:
    void MeasureLevel(const LevelView* level);

    engine::Ref<GameScene> _gameScene;
    engine::Ref<engine::Text> _levelText;
    /// The bar's fill: its right anchor follows the progress.
    engine::Ref<engine::RectTransform> _progressFill;
    std::string _prefix = "LEVEL ";

    /// The number of the level at `index` of a list of `count`, counting the loops played.
    int NumberOf(int index, int count);

    int _levelNumber = 0;
    int _lastIndex = -1;
    int _loops = 0;
    float _progress = 0.0f;
    const LevelView* _measured = nullptr;
    float _startZ = 0.0f;
    float _goalZ = 1.0f;
    std::string _line; // kept: the text changes without allocating once it has grown
};

} // namespace game
