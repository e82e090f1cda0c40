#pragma once
// The camera rig's root: names the camera and the transform a shake moves (a child of the
// root, parent of the camera, so a shake never fights the follow motion of the root).
#include "core/Component.h"
#include "core/Ref.h"
#include "render/Camera.h"
#include "resources/FieldList.h"
#include "tween/Tween.h"

namespace game {

class CameraView : public engine::Component {
public:
    static constexpr float ShakeDuration = 0.25f;
    static constexpr int ShakeVibrato = 10;
    static constexpr float ShakeRandomness = 90.0f;

    engine::Camera* main() const { return _main.get(); }
    engine::Transform* shakeRoot() const;

    /// Shakes the shake root for ShakeDuration seconds, along the camera's forward direction
    /// scaled by `strength`, fading out. A shake still running is ended first (its root put
    /// back), so shakes never drift the root.
    void Shake(float strength);
    const engine::TweenHandle& shakeTween() const { return _shake; }

    static void DeclareFields(engine::FieldList<CameraView>& f);

private:
    engine::Ref<engine::Camera> _main;
    engine::Ref<engine::SceneObject> _shakeRoot;
    engine::TweenHandle _shake;
};

} // namespace game
