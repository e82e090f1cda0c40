#pragma once
// The makers' debug menu: a panel that closes, opens the ad SDK's mediation debugger through
// the ad manager, and, with the hooks its owner gives, jumps to any level of the list, restarts
// the level, saves a replay of the game so far, and shows or hides the frame-rate readout and the ball's
// paint texture. The scene entry clones it from "Debug/DebugMenu" on the first match of the hidden command,
// initialises it once and opens it on every match. A button whose hook is not given is hidden.
#include "core/Component.h"
#include "core/Ref.h"
#include "resources/FieldList.h"
#include "resources/Template.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Text;
}

namespace game {

class AdManager;
class ButtonView;

/// What the menu's game buttons do; each may be empty.
struct DebugMenuHooks {
    /// The level list's names, in order; a button each.
    std::vector<std::string> levelNames;
    std::function<void(int)> playLevel;
    std::function<void()> restartLevel;
    /// Each flips its view and answers whether it now shows.
    std::function<bool()> toggleFps;
    std::function<bool()> togglePaint;
    /// Saves a replay of the game so far and tells `answer` where, or why not: at once, or
    /// once the frame has ended.
    using SaveAnswer = std::function<void(const std::string& said)>;
    std::function<void(SaveAnswer answer)> saveReplay;
};

class DebugMenu : public engine::Component {
public:
    /// Level buttons in a row of the level list.
    static constexpr int LevelColumns = 4;

    /// Keeps the ad manager and the hooks, gives the buttons their callbacks and makes one
    /// button per level. Once.
    void Initialize(AdManager* adManager, DebugMenuHooks hooks = {});
    /// Shows the panel; opening an open menu leaves it open.
    void Open();
    bool isOpen() const;
    /// The level buttons made by Initialize, in the list's order.
    const std::vector<engine::Ref<ButtonView>>& levelButtons() const { return _levelButtons; }

    /// Reports a reference the template did not set.
    void Awake() override;

    static void DeclareFields(engine::FieldList<DebugMenu>& f);

private:
    void Close();
    void ShowMediationDebug();
    void MakeLevelButtons();
    /// Gives `button` its callback, or hides it when there is nothing to call.
    void Hook(ButtonView* button, std::function<void()> call);
    static void Label(engine::Text* label, const char* what, bool on);

    engine::Ref<engine::SceneObject> _root;
    engine::Ref<ButtonView> _closeButton;
    engine::Ref<ButtonView> _mediationDebugButton;
    engine::Ref<ButtonView> _restartButton;
    engine::Ref<ButtonView> _fpsButton;
    engine::Ref<engine::Text> _fpsLabel;
    engine::Ref<ButtonView> _paintButton;
    engine::Ref<engine::Text> _paintLabel;
    engine::Ref<ButtonView> _saveReplayButton;
    engine::Ref<engine::Text> _saveReplayLabel;
    /// The rectangle the level buttons are laid out in, LevelColumns to a row.
    engine::Ref<engine::SceneObject> _levelList;
    std::shared_ptr<const engine::Template> _levelButtonTemplate;
    engine::Ref<AdManager> _adManager;
    DebugMenuHooks _hooks;
    std::vector<engine::Ref<ButtonView>> _levelButtons;
};

} // namespace game
