#pragma once
// Routines that start an animation state (at once or by a fixed-time cross-fade) and finish
// once the state has played out, and the wait condition they use.
//
// A request the animator refuses (a state it lacks, already logged by the animator) finishes
// the routine at once. A state that cannot play out (no clip, or a speed of 0) ends the wait
// at its first poll rather than holding the caller for ever.
#include "animation/Animator.h"
#include "core/Ref.h"
#include "routines/Routine.h"

#include <string>

namespace game {

class AnimatorAsyncPlayer {
public:
    /// Waits until the layer's current state (as it was when constructed) reaches its end
    /// less `tailOffsetTime` seconds, or the layer moves to another state.
    class WaitForAnimation {
    public:
        WaitForAnimation(engine::Ref<engine::Animator> animator, int layerNo, float tailOffsetTime);

        /// The poll: true while waiting goes on.
        bool KeepWaiting() const;
        /// As a yield for the routine scheduler, which polls it once per frame.
        engine::WaitWhile AsWait() const;

        float tailOffsetNormalizedTime() const { return _tailOffsetNormalizedTime; }

    private:
        engine::Ref<engine::Animator> _animator;
        int _lastStateHash = 0;
        int _layerNo = 0;
        float _tailOffsetNormalizedTime = 0.0f;
    };

    static engine::Routine CoPlay(engine::Ref<engine::Animator> animator, std::string stateName,
                                  int layerNo = 0);
    static engine::Routine CoPlay(engine::Ref<engine::Animator> animator, int stateNameHash, int layerNo = 0);
    static engine::Routine CoCrossFadeInFixedTime(engine::Ref<engine::Animator> animator,
                                                  std::string stateName, float fixedTransitionDuration,
                                                  int layerNo = 0);
    static engine::Routine CoCrossFadeInFixedTime(engine::Ref<engine::Animator> animator, int stateNameHash,
                                                  float fixedTransitionDuration, int layerNo = 0);

private:
    static engine::Routine CoWait(engine::Ref<engine::Animator> animator, int layerNo);
    static engine::Routine CoWaitCrossFade(engine::Ref<engine::Animator> animator, int layerNo);
};

} // namespace game
