#pragma once
// The one order in which scene systems take their turn in every frame phase. A system type
// names its place: `static constexpr int Order = SystemOrder::Animation;`. Systems that read
// what another writes in the same phase come after it (tweens may move what animators posed;
// rendering reads everything).

namespace engine::SystemOrder {

enum : int {
    Physics,
    Animation,
    Tweens,
    Particles,
    Audio,
    Ui,
    Render,
    // After the UI: while an ad or the mediation debugger covers the screen, the UI sees it
    // up for the press that then closes it.
    Services,
};

} // namespace engine::SystemOrder
