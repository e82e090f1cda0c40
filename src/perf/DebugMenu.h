#pragma once
// The makers' debug menu: a panel with a button that closes it and one that opens the ad
// SDK's mediation debugger through the ad manager. The scene entry clones it from
// "Debug/DebugMenu" on the first match of the hidden command, initialises it once and opens
// it on every match.
#include "core/Component.h"
#include "core/Ref.h"
#include "resources/FieldList.h"

namespace game {

class AdManager;
class ButtonView;

class DebugMenu : public engine::Component {
public:
    /// Keeps the ad manager and gives the buttons their callbacks.
    void Initialize(AdManager* adManager);
    /// Shows the panel; opening an open menu leaves it open.
    void Open();
    bool isOpen() const;

    /// Reports a reference the template did not set.
    void Awake() override;

    static void DeclareFields(engine::FieldList<DebugMenu>& f);

private:
    void Close();
    void ShowMediationDebug();

    engine::Ref<engine::SceneObject> _root;
    engine::Ref<ButtonView> _closeButton;
    engine::Ref<ButtonView> _mediationDebugButton;
    engine::Ref<AdManager> _adManager;
};

} // namespace game
