/*
 * Turns a shake strength into a position tween on the shake root, keeping its handle so that the
 * next shake can end it.
 */
#include "game/CameraView.h"

#include "core/Transform.h"
#include "resources/ComponentRegistry.h"
#include "tween/ShakeTween.h"

namespace game {

ROLLPAINT_COMPONENT(CameraView)

void CameraView::DeclareFields(engine::FieldList<CameraView>& f) {
    f.Add("_main", &CameraView::_main);
    f.Add("_shakeRoot", &CameraView::_shakeRoot);
}

engine::Transform* CameraView::shakeRoot() const {
    engine::SceneObject* o = _shakeRoot.get();
    return o ? &o->transform() : nullptr;
}

void CameraView::Shake(float strength) {
    engine::Transform* root = shakeRoot();
    if (!root) {
        engine::Log::Warning("[CameraView] " + sceneObject().Path() + ": Shake without a _shakeRoot");
        return;
    }
    engine::Camera* camera = main();
    // Without a camera the rig's own forward direction serves. Strength is a distance along it:
    // forward (0, 0, 1) with 0.5 gives (0, 0, 0.5).
    engine::Vec3 along = (camera ? camera->transform().forward() : transform().forward()) * strength;
    // The shake moves the root's local position: the world vector goes into its parent's space.
    if (engine::Transform* p = root->parent()) along = p->InverseTransformDirection(along);
    engine::ShakeSettings s;
    s.duration = ShakeDuration;
    s.strength = along;
    s.vibrato = ShakeVibrato;
    s.randomness = ShakeRandomness;
    s.fadeOut = true;
    // Has to come before the new tween is made, which would otherwise start from a root still
    // displaced by the old shake, with the old handle overwritten.
    _shake.Kill(true);
    _shake = engine::ShakeTween::ShakePosition(*root, s).SetLink(this);
}

} // namespace game
