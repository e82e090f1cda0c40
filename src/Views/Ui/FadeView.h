#pragma once
// Shows or hides a UI panel by fading its group's alpha over a duration of game time.
#include "core/Component.h"
#include "core/Ref.h"
#include "resources/FieldList.h"
#include "routines/Routine.h"
#include "ui/CanvasGroup.h"

namespace game {

class FadeView : public engine::Component {
public:
    void SetActive(bool active);
    void SetAlpha(float alpha);
    /// Fades in (`active`) or out over `duration` seconds (more than 0); ends at the target
    /// alpha exactly, and hides the panel after fading out.
    engine::Routine CoFade(bool active, float duration);

    /// Reports a panel or group the scene did not set.
    void Awake() override;

    static void DeclareFields(engine::FieldList<FadeView>& f);

private:
    engine::Ref<engine::SceneObject> _root;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
};

} // namespace game
