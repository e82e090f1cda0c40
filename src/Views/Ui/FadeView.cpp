/*
 * Fades a panel with a routine that advances once per resume: it activates the panel, moves the
 * alpha linearly towards 1 or 0, then pins it. An unset root or group is reported on Awake and
 * skipped afterwards.
 */
#include "Views/Ui/FadeView.h"

#include "core/Mathf.h"
#include "core/Time.h"
#include "resources/ComponentRegistry.h"

namespace game {

ROLLPAINT_COMPONENT(FadeView)

void FadeView::DeclareFields(engine::FieldList<FadeView>& f) {
    f.Add("_root", &FadeView::_root);
    f.Add("_canvasGroup", &FadeView::_canvasGroup);
}

void FadeView::Awake() {
    if (!_root) engine::Log::Error("[FadeView] " + sceneObject().Path() + ": _root is not set");
    if (!_canvasGroup) engine::Log::Error("[FadeView] " + sceneObject().Path() + ": _canvasGroup is not set");
}

void FadeView::SetActive(bool active) {
    if (engine::SceneObject* root = _root.get()) root->SetActive(active);
}

void FadeView::SetAlpha(float alpha) {
    if (engine::CanvasGroup* group = _canvasGroup.get()) group->alpha = alpha;
}

engine::Routine FadeView::CoFade(bool active, float duration) {
    // Starting from the current alpha lets a new fade take over a half-finished one without a
    // jump.
    const float start = _canvasGroup ? engine::Mathf::Clamp01(_canvasGroup->alpha) : 0.0f;
    const float target = active ? 1.0f : 0.0f;
    SetActive(true);
    SetAlpha(start);
    // Alpha per second: from 0.25 to 1 over 0.5 seconds gives 1.5.
    const float rate = (target - start) / duration;
    float t = 0.0f;
    while (t <= duration) {
        t += engine::Time::deltaTime();
        SetAlpha(start + t * rate);
        co_yield nullptr;
    }
    // The last step may overshoot, since time is added before the alpha is set; this corrects it.
    SetAlpha(target);
    if (!active) SetActive(false);
}

} // namespace game
