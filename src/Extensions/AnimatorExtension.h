#pragma once
// The animation-wait routines in extension form (the animator first), and routines that wait
// until a cross-fade brings a clip other than the one that was playing.
#include "animation/Animator.h"
#include "core/Ref.h"
#include "routines/Routine.h"

#include <functional>
#include <memory>
#include <string>

namespace game {

class AnimatorExtension {
public:
    using ClipCallback = std::function<void(const std::shared_ptr<const engine::AnimationClip>&)>;

    static engine::Routine CoPlay(engine::Ref<engine::Animator> self, int stateNameHash, int layerNo = 0);
    static engine::Routine CoPlay(engine::Ref<engine::Animator> self, std::string stateName, int layerNo = 0);
    static engine::Routine CoCrossFadeInFixedTime(engine::Ref<engine::Animator> self, std::string stateName,
                                                  float fixedTransitionDuration = 0.01f, int layerNo = 0);
    static engine::Routine CoCrossFadeInFixedTime(engine::Ref<engine::Animator> self, int stateNameHash,
                                                  float fixedTransitionDuration = 0.01f, int layerNo = 0);

    /// Finishes once a cross-fade to a different clip has been seen.
    static engine::Routine CoWaitForChangeStateAfterCrossFade(engine::Ref<engine::Animator> animator,
                                                              int layerNo);
    /// Looks at the layer now and then once per frame; when it is fading into a state whose
    /// clip differs from the clip that was playing at the start, reports that clip (null for a
    /// state without one) to `onComplete` and finishes.
    static engine::Routine CoGetNextClipInfoForCrossFade(engine::Ref<engine::Animator> animator, int layerNo,
                                                         ClipCallback onComplete);
};

} // namespace game
