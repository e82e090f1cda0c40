#include "perf/DebugMenu.h"

#include "Views/Ui/ButtonView.h"
#include "ads/AdManager.h"
#include "core/Scene.h"
#include "resources/ComponentRegistry.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

#include <algorithm>

namespace game {

ROLLPAINT_COMPONENT(DebugMenu)

void DebugMenu::DeclareFields(engine::FieldList<DebugMenu>& f) {
    f.Add("_root", &DebugMenu::_root);
    f.Add("_closeButton", &DebugMenu::_closeButton);
    f.Add("_mediationDebugButton", &DebugMenu::_mediationDebugButton);
    f.AddOptional("_restartButton", &DebugMenu::_restartButton);
    f.AddOptional("_fpsButton", &DebugMenu::_fpsButton);
    f.AddOptional("_fpsLabel", &DebugMenu::_fpsLabel);
    f.AddOptional("_paintButton", &DebugMenu::_paintButton);
    f.AddOptional("_saveReplayButton", &DebugMenu::_saveReplayButton);
    f.AddOptional("_saveReplayLabel", &DebugMenu::_saveReplayLabel);
    f.AddOptional("_paintLabel", &DebugMenu::_paintLabel);
    f.AddOptional("_levelList", &DebugMenu::_levelList);
    f.AddOptional("_levelButtonTemplate", &DebugMenu::_levelButtonTemplate);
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

void DebugMenu::Hook(ButtonView* button, std::function<void()> call) {
    if (!button) return;
    button->sceneObject().SetActive(static_cast<bool>(call));
    if (call) button->Initialize(std::move(call));
}

void DebugMenu::Label(engine::Text* label, const char* what, bool on) {
    if (label) label->SetText(std::string(what) + (on ? ": on" : ": off"));
}

void DebugMenu::Initialize(AdManager* adManager, DebugMenuHooks hooks) {
    _adManager = adManager;
    _hooks = std::move(hooks);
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
    // The game's buttons close the menu on the way, so that what they change can be seen.
    Hook(
        _restartButton.get(), !_hooks.restartLevel ? std::function<void()>() : [self] {
            if (DebugMenu* m = self.get()) {
                m->Close();
                m->_hooks.restartLevel();
            }
        });
    Label(_fpsLabel.get(), "Frame rate", false);
    Hook(
        _fpsButton.get(), !_hooks.toggleFps ? std::function<void()>() : [self] {
            if (DebugMenu* m = self.get()) Label(m->_fpsLabel.get(), "Frame rate", m->_hooks.toggleFps());
        });
    Label(_paintLabel.get(), "Paint texture", false);
    Hook(
        _paintButton.get(), !_hooks.togglePaint ? std::function<void()>() : [self] {
            if (DebugMenu* m = self.get())
                Label(m->_paintLabel.get(), "Paint texture", m->_hooks.togglePaint());
        });
    // The menu stays open: the label tells where the replay went.
    if (engine::Text* label = _saveReplayLabel.get()) label->SetText("Save replay");
    Hook(
        _saveReplayButton.get(), !_hooks.saveReplay ? std::function<void()>() : [self] {
            DebugMenu* m = self.get();
            if (!m) return;
            if (engine::Text* label = m->_saveReplayLabel.get()) label->SetText("Saving replay");
            m->_hooks.saveReplay([self](const std::string& said) {
                DebugMenu* menu = self.get();
                if (engine::Text* label = menu ? menu->_saveReplayLabel.get() : nullptr) label->SetText(said);
            });
        });
    MakeLevelButtons();
}

void DebugMenu::MakeLevelButtons() {
    engine::SceneObject* list = _levelList.get();
    if (!list) return;
    const bool any = _hooks.playLevel && !_hooks.levelNames.empty() && _levelButtonTemplate;
    list->SetActive(any);
    if (!any) return;
    const int count = static_cast<int>(_hooks.levelNames.size());
    const int rows = (count + LevelColumns - 1) / LevelColumns;
    const engine::Ref<DebugMenu> self(this);
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* clone = _levelButtonTemplate->Instantiate(scene(), &list->transform());
        ButtonView* button = clone ? clone->GetComponent<ButtonView>() : nullptr;
        if (!button) {
            engine::Log::Error("[DebugMenu] " + sceneObject().Path() +
                               ": _levelButtonTemplate has no ButtonView on its root");
            if (clone) scene().Destroy(clone);
            return;
        }
        // A cell of the grid, rows from the top, each button filling most of its cell.
        if (auto* rect = clone->GetComponent<engine::RectTransform>()) {
            const float column = static_cast<float>(i % LevelColumns),
                        row = static_cast<float>(i / LevelColumns);
            const float w = 1.0f / LevelColumns, h = 1.0f / static_cast<float>(std::max(rows, 2));
            rect->anchorMin = {column * w, 1.0f - (row + 1.0f) * h};
            rect->anchorMax = {(column + 1.0f) * w, 1.0f - row * h};
            rect->pivot = {0.5f, 0.5f};
            rect->anchoredPosition = {0.0f, 0.0f};
            rect->sizeDelta = {-16.0f, -16.0f};
        }
        if (auto* label = clone->GetComponentInChildren<engine::Text>(true))
            label->SetText(_hooks.levelNames[static_cast<size_t>(i)]);
        button->Initialize([self, i] {
            if (DebugMenu* m = self.get()) {
                m->Close();
                m->_hooks.playLevel(i);
            }
        });
        _levelButtons.emplace_back(button);
    }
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
