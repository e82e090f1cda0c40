#pragma once
// The UI objects that live for the whole game, as set in the scene: the canvas root, the drag
// area that steers the ball, the level-complete panel's group and an image that can show a
// texture. Read-only to the game.
#include "Views/Ui/ScreenInputPoller.h"
#include "core/Ref.h"
#include "core/SceneObject.h"
#include "resources/FieldList.h"
#include "ui/CanvasGroup.h"
#include "ui/Image.h"

namespace game {

class UiViews {
public:
    UiViews() = default;
    /// For scenes assembled in code (tests, tools); a scene sets the fields from its content.
    UiViews(engine::SceneObject* canvasRoot, ScreenInputPoller* playerInput,
            engine::CanvasGroup* levelCompleteView, engine::Image* debugImage)
        : _canvasRoot(canvasRoot), _playerInput(playerInput), _levelCompleteView(levelCompleteView),
          _debugImage(debugImage) {}

    engine::SceneObject* canvasRoot() const { return _canvasRoot.get(); }
    ScreenInputPoller* playerInput() const { return _playerInput.get(); }
    engine::CanvasGroup* levelCompleteView() const { return _levelCompleteView.get(); }
    engine::Image* debugImage() const { return _debugImage.get(); }

    static void DeclareFields(engine::FieldList<UiViews>& f) {
        f.Add("_canvasRoot", &UiViews::_canvasRoot);
        f.Add("_playerInput", &UiViews::_playerInput);
        f.Add("_levelCompleteView", &UiViews::_levelCompleteView);
        f.Add("_debugImage", &UiViews::_debugImage);
    }

private:
    engine::Ref<engine::SceneObject> _canvasRoot;
    engine::Ref<ScreenInputPoller> _playerInput;
    engine::Ref<engine::CanvasGroup> _levelCompleteView;
    engine::Ref<engine::Image> _debugImage;
};

} // namespace game
