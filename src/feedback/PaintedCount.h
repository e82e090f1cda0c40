#pragma once
// The level-complete panel's count of the people painted (killed) in the level just won,
// "1 PERSON PAINTED" or "N PEOPLE PAINTED"; it sits on the panel, so it shows with it.
#include "core/Component.h"
#include "core/Ref.h"
#include "resources/FieldList.h"
#include "ui/Text.h"

#include <string>

namespace game {

class GameScene;

class PaintedCount : public engine::Component {
public:
    /// Room for the line from the load on: the panel first wakes in play, as a level is won.
    static constexpr size_t LineRoom = 64;

    PaintedCount() { _line.reserve(LineRoom); }

    int count() const { return _count; }

    void Awake() override;
    void Update() override;

    static void DeclareFields(engine::FieldList<PaintedCount>& f);

private:
    engine::Ref<GameScene> _gameScene;
    engine::Ref<engine::Text> _text;
    std::string _one = " PERSON PAINTED";
    std::string _many = " PEOPLE PAINTED";
    int _count = -1;
    std::string _line;
};

} // namespace game
