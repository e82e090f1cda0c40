#pragma once
// A short line over the game while a lost level's fail routine runs: "TRY AGAIN" until the
// player has won a level, "LEVEL FAILED" after. Hidden at every other time.
#include "core/Component.h"
#include "core/Ref.h"
#include "core/SceneObject.h"
#include "resources/FieldList.h"
#include "ui/Text.h"

#include <string>

namespace game {

class GameScene;

class LossLine : public engine::Component {
public:
    bool shown() const { return _shown; }

    void Awake() override;
    void Update() override;

    static void DeclareFields(engine::FieldList<LossLine>& f);

private:
    engine::Ref<GameScene> _gameScene;
    /// Shown and hidden with the line (the text and whatever frames it).
    engine::Ref<engine::SceneObject> _root;
    engine::Ref<engine::Text> _text;
    std::string _beforeFirstWin = "TRY AGAIN";
    std::string _afterAWin = "LEVEL FAILED";
    bool _shown = false;
};

} // namespace game
