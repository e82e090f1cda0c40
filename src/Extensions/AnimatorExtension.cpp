/*
 * Passes the play and cross-fade calls on to AnimatorAsyncPlayer and adds a watch that polls a
 * layer until a fade brings in another clip. The watch remembers the clip current at its start and
 * compares the incoming clip with it once per frame. It has no time limit: without such a fade it
 * goes on until the animator is gone.
 */
#include "Extensions/AnimatorExtension.h"

#include "Utils/AnimatorAsyncPlayer.h"

namespace game {

using engine::Animator;
using engine::Ref;
using engine::Routine;

Routine AnimatorExtension::CoPlay(Ref<Animator> self, int stateNameHash, int layerNo) {
    return AnimatorAsyncPlayer::CoPlay(self, stateNameHash, layerNo);
}

Routine AnimatorExtension::CoPlay(Ref<Animator> self, std::string stateName, int layerNo) {
    return AnimatorAsyncPlayer::CoPlay(self, std::move(stateName), layerNo);
}

Routine AnimatorExtension::CoCrossFadeInFixedTime(Ref<Animator> self, std::string stateName,
                                                  float fixedTransitionDuration, int layerNo) {
    return AnimatorAsyncPlayer::CoCrossFadeInFixedTime(self, std::move(stateName), fixedTransitionDuration,
                                                       layerNo);
}

Routine AnimatorExtension::CoCrossFadeInFixedTime(Ref<Animator> self, int stateNameHash,
                                                  float fixedTransitionDuration, int layerNo) {
    return AnimatorAsyncPlayer::CoCrossFadeInFixedTime(self, stateNameHash, fixedTransitionDuration, layerNo);
}

Routine AnimatorExtension::CoWaitForChangeStateAfterCrossFade(Ref<Animator> animator, int layerNo) {
    // With a null callback the same watch serves as a plain wait.
    return CoGetNextClipInfoForCrossFade(animator, layerNo, nullptr);
}

Routine AnimatorExtension::CoGetNextClipInfoForCrossFade(Ref<Animator> animator, int layerNo,
                                                         ClipCallback onComplete) {
    if (!animator) co_return;
    std::shared_ptr<const engine::AnimationClip> before = animator->CurrentClip(layerNo);
    while (true) {
        // Checked again after every yield, as the animator can vanish between frames; the routine
        // then ends without calling onComplete.
        if (!animator) co_return;
        if (animator->IsInTransition(layerNo)) {
            std::shared_ptr<const engine::AnimationClip> nextClip = animator->NextClip(layerNo);
            // With no clip at the start, any transition counts. Otherwise a fade from clip A back
            // to A is passed over, and one from A to B is reported.
            if (!before || nextClip != before) {
                if (onComplete) onComplete(nextClip);
                co_return;
            }
        }
        co_yield nullptr;
    }
}

} // namespace game
