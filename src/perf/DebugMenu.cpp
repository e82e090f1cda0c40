/*
 * Shows and hides a panel by switching its root object's active state, and wires two buttons to
 * it. Initialize hands over the ad manager and the callbacks; a press then comes back through a
 * handle to Close or ShowMediationDebug. References are resolved at the moment of use, so an unset
 * root makes Open and Close do nothing.
 */
#include "perf/DebugMenu.h"

#include "Views/Ui/ButtonView.h"
#include "ads/AdManager.h"
#include "resources/ComponentRegistry.h"

namespace game {

ROLLPAINT_COMPONENT(DebugMenu)

void DebugMenu::DeclareFields(engine::FieldList<DebugMenu>& f) {
    f.Add("_root", &DebugMenu::_root);
    f.Add("_closeButton", &DebugMenu::_closeButton);
    f.Add("_mediationDebugButton", &DebugMenu::_mediationDebugButton);
}

void DebugMenu::Awake() {
    // Picks the first unset reference in this order: with both buttons unset, the log names
    // _closeButton alone.
    const char* missing = !_root                   ? "_root"
                          : !_closeButton          ? "_closeButton"
                          : !_mediationDebugButton ? "_mediationDebugButton"
                                                   : nullptr;
    if (missing) engine::Log::Error("[DebugMenu] " + sceneObject().Path() + ": " + missing + " is not set");
}

void DebugMenu::Initialize(AdManager* adManager) {
    // May be null: the menu still opens and closes, and the mediation button then logs an error
    // instead.
    _adManager = adManager;
    // Through a handle: a button that outlives the menu calls nothing.
    const engine::Ref<DebugMenu> self(this);
    if (ButtonView* b = _closeButton.get())
        b->Initialize([self] {
            if (DebugMenu* m = self.get()) m->Close();
        });
    if (ButtonView* b = _mediationDebugButton.get())
        b->Initialize([self] {
            if (DebugMenu* m = self.get()) m->ShowMediationDebug();
        });
}

void DebugMenu::Open() {
    if (engine::SceneObject* root = _root.get()) root->SetActive(true);
}

bool DebugMenu::isOpen() const {
    const engine::SceneObject* root = _root.get();
    return root && root->activeInHierarchy();
}

void DebugMenu::Close() {
    if (engine::SceneObject* root = _root.get()) root->SetActive(false);
}

void DebugMenu::ShowMediationDebug() {
    AdManager* adManager = _adManager.get();
    if (!adManager) {
        engine::Log::Error("[DebugMenu] " + sceneObject().Path() +
                           ": no ad manager was given, so the mediation debugger cannot open");
        return;
    }
    adManager->ShowMediationDebugger();
}

} // namespace game
