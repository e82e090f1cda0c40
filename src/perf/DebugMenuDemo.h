#pragma once
// Drives the debug-menu demo scenes without the game's scene entry: at start it clones the
// debug menu from "Debug/DebugMenu" under the canvas root, initialises it with the scene's ad
// manager and opens it, and, when so set, opens the mediation debugger as the menu's button
// would. The scene's hidden command opens the menu again after it was closed.
#include "core/Component.h"
#include "core/Ref.h"
#include "resources/FieldList.h"

namespace game {

class AdManager;
class DebugMenu;
class HiddenCommand;

class DebugMenuDemo : public engine::Component {
public:
    DebugMenu* debugMenu() const { return _debugMenu.get(); }

    void Start() override;

    static void DeclareFields(engine::FieldList<DebugMenuDemo>& f);

private:
    engine::Ref<engine::SceneObject> _canvasRoot;
    engine::Ref<AdManager> _adManager;
    engine::Ref<HiddenCommand> _hiddenCommand;
    bool _openMediationDebugger = false;
    engine::Ref<DebugMenu> _debugMenu;
};

} // namespace game
