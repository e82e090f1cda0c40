#include "perf/HiddenCommand.h"

#include "core/Scene.h"
#include "core/Screen.h"
#include "resources/ComponentRegistry.h"
#include "ui/UiSystem.h"

#include <cmath>

namespace game {

ROLLPAINT_COMPONENT(HiddenCommand)

void HiddenCommand::DeclareFields(engine::FieldList<HiddenCommand>& f) {
    f.Add("myCamera", &HiddenCommand::myCamera);
    f.Add("password", &HiddenCommand::password);
}

void HiddenCommand::Awake() {
    // Spaces fill the word, so a password of digits cannot match before that many presses.
    _word.assign(password.size(), ' ');
    if (password.empty())
        engine::Log::Error("[HiddenCommand] " + sceneObject().Path() +
                           ": the password is empty; the hidden command stays off");
}

void HiddenCommand::OnEnable() {
    scene().System<engine::UiSystem>().RegisterRaycaster(this);
}

void HiddenCommand::OnDisable() {
    if (auto* ui = scene().FindSystem<engine::UiSystem>()) ui->UnregisterRaycaster(this);
}

void HiddenCommand::Raycast(const engine::PointerEventData& e, std::vector<engine::RaycastResult>&) {
    // Nothing is entered until a call reports the press as no longer eligible.
    if (_down) {
        _down = e.eligibleForClick;
        return;
    }
    if (!e.eligibleForClick) {
        _down = false;
        return;
    }
    // A press seen for the first time: one digit for the cell it is in.
    const float w = static_cast<float>(engine::Screen::width()),
                h = static_cast<float>(engine::Screen::height());
    // On a 1080 x 1920 screen, a press at (900, 1000) is column 2, row 1, digit 6. A press at x =
    // 1080 gives column 3 and is dropped below.
    const int column = static_cast<int>(std::floor((e.position.x * 3.0f) / w));
    const int row = static_cast<int>(std::floor((e.position.y * 3.0f) / h));
    if (column >= 0 && column <= 2 && row >= 0 && row <= 2 && !_word.empty()) {
        _word.erase(0, 1);
        _word.push_back(static_cast<char>('1' + column + 3 * row));
        if (_word == password && onMatch) onMatch();
    }
    _down = e.eligibleForClick;
}

} // namespace game
