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
};

} // namespace engine::SystemOrder
