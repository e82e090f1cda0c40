#pragma once
// The 3D scene objects that live for the whole game, as set in the scene: the camera rig, the
// level root, the effect root, the ball, the fail area, the level-complete effect and the
// trail. Read-only to the game.
#include "Views/FxView.h"
#include "core/Ref.h"
#include "core/SceneObject.h"
#include "game/CameraView.h"
#include "game/FailArea.h"
#include "game/MultiColorTrailFx.h"
#include "game/PlayerView.h"
#include "resources/FieldList.h"

namespace game {

class GameViews {
public:
    GameViews() = default;
    /// For scenes assembled in code (tests, tools); a scene sets the fields from its content.
    GameViews(CameraView* camera, engine::SceneObject* levelRoot, engine::SceneObject* fxRoot,
              PlayerView* player, FailArea* failArea, FxView* completeFx, MultiColorTrailFx* trailFx)
        : _camera(camera), _levelRoot(levelRoot), _fxRoot(fxRoot), _player(player), _failArea(failArea),
          _completeFx(completeFx), _trailFx(trailFx) {}

    CameraView* camera() const { return _camera.get(); }
    engine::SceneObject* levelRoot() const { return _levelRoot.get(); }
    engine::SceneObject* fxRoot() const { return _fxRoot.get(); }
    PlayerView* player() const { return _player.get(); }
    FailArea* failArea() const { return _failArea.get(); }
    FxView* completeFx() const { return _completeFx.get(); }
    MultiColorTrailFx* trailFx() const { return _trailFx.get(); }

    static void DeclareFields(engine::FieldList<GameViews>& f) {
        f.Add("_camera", &GameViews::_camera);
        f.Add("_levelRoot", &GameViews::_levelRoot);
        f.Add("_fxRoot", &GameViews::_fxRoot);
        f.Add("_player", &GameViews::_player);
        f.Add("_failArea", &GameViews::_failArea);
        f.Add("_completeFx", &GameViews::_completeFx);
        f.Add("_trailFx", &GameViews::_trailFx);
    }

private:
    engine::Ref<CameraView> _camera;
    engine::Ref<engine::SceneObject> _levelRoot;
    engine::Ref<engine::SceneObject> _fxRoot;
    engine::Ref<PlayerView> _player;
    engine::Ref<FailArea> _failArea;
    engine::Ref<FxView> _completeFx;
    engine::Ref<MultiColorTrailFx> _trailFx;
};

} // namespace game
