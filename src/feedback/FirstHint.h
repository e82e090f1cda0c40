#pragma once
// The first-time hint: "Drag to steer" with a finger swaying from side to side, shown while
// the first level is played until the player's first drag. The drag is remembered in the
// player's settings, so the hint never shows again, after a restart or in a later run.
#include "Views/Ui/ScreenInputPoller.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "core/SceneObject.h"
#include "resources/FieldList.h"
#include "ui/RectTransform.h"

namespace game {

class GameScene;

class FirstHint : public engine::Component {
public:
    bool shown() const { return _shown; }

    void Awake() override;
    void Update() override;

    static void DeclareFields(engine::FieldList<FirstHint>& f);

private:
    engine::Ref<GameScene> _gameScene;
    engine::Ref<engine::SceneObject> _root;
    /// Swayed sideways about where the scene put it.
    engine::Ref<engine::RectTransform> _finger;
    float _swayDistance = 180.0f; // canvas units either side
    float _swayPeriod = 1.6f;     // seconds for a swing there and back

    bool _shown = false;
    float _fingerX = 0.0f;
    float _swayTime = 0.0f;
};

} // namespace game
