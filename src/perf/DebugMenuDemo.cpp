#include "perf/DebugMenuDemo.h"

#include "ads/AdManager.h"
#include "perf/DebugMenu.h"
#include "perf/HiddenCommand.h"
#include "resources/ComponentRegistry.h"
#include "resources/Resources.h"

namespace game {

ROLLPAINT_COMPONENT(DebugMenuDemo)

void DebugMenuDemo::DeclareFields(engine::FieldList<DebugMenuDemo>& f) {
    f.Add("_canvasRoot", &DebugMenuDemo::_canvasRoot);
    f.Add("_adManager", &DebugMenuDemo::_adManager);
    f.AddOptional("_hiddenCommand", &DebugMenuDemo::_hiddenCommand);
    f.Add("_openMediationDebugger", &DebugMenuDemo::_openMediationDebugger);
}

void DebugMenuDemo::Start() {
    const std::string where = "[DebugMenuDemo] " + sceneObject().Path() + ": ";
    engine::SceneObject* canvasRoot = _canvasRoot.get();
    if (!canvasRoot) {
        engine::Log::Error(where + "_canvasRoot is not set");
        return;
    }
    auto menuTemplate = engine::Resources::LoadTemplate("Debug/DebugMenu");
    engine::SceneObject* clone =
        menuTemplate ? menuTemplate->Instantiate(scene(), &canvasRoot->transform()) : nullptr;
    DebugMenu* menu = clone ? clone->GetComponent<DebugMenu>() : nullptr;
    if (!menu) {
        engine::Log::Error(where + "Debug/DebugMenu did not give a debug menu");
        return;
    }
    _debugMenu = menu;
    menu->Initialize(_adManager.get());
    menu->Open();
    if (HiddenCommand* command = _hiddenCommand.get()) {
        const engine::Ref<DebugMenu> opened(menu);
        command->onMatch = [opened] {
            if (DebugMenu* m = opened.get()) m->Open();
        };
    }
    if (_openMediationDebugger) {
        if (AdManager* adManager = _adManager.get())
            adManager->ShowMediationDebugger();
        else
            engine::Log::Error(where + "_adManager is not set, so the mediation debugger cannot open");
    }
}

} // namespace game
