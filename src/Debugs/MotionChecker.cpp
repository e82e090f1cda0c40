/*
 * Plays the listed states one by one on layer 0 of the animator. Update turns a set _execute into
 * one CoExecute routine, which saves the pose, root motion flag and state, walks the list and
 * restores them. For each state, CoPlay runs the cross-fade as a routine of its own while
 * CoExecute waits for the clip the fade brings in. The two sides meet in a MotionRecord made
 * afresh for each entry.
 */
#include "Debugs/MotionChecker.h"

#include "Extensions/AnimatorExtension.h"
#include "core/Log.h"
#include "resources/ComponentRegistry.h"

#include <memory>

namespace game {

ROLLPAINT_COMPONENT(MotionChecker)

using engine::Log;
using engine::Routine;

namespace {
/// Shared by one entry of a run and the callbacks of its routines.
struct MotionRecord {
    // True from the start of a state entry until its CoPlay ends or its clip turns out to loop.
    bool playing = false;
    // Stays null when the state has no clip or the animator went away before a fade was seen.
    std::shared_ptr<const engine::AnimationClip> nextClip;
};
} // namespace

void MotionChecker::Update() {
    if (_playing || !_execute) return;
    _execute = false;
    StartRoutine(CoExecute());
}

bool MotionChecker::CanEnter(engine::Animator& animator, const std::string& motionName) const {
    if (!animator.HasState(0, motionName)) {
        Log::Error("[MotionChecker] " + motionName + ": no such state on layer 0, skipped");
        return false;
    }
    auto playingClips = animator.GetCurrentAnimatorClipInfo(0);
    auto clip = animator.StateClip(0, motionName);
    // The clip watch in CoExecute ends only on a clip that differs from the current one, so the
    // same clip would keep it waiting.
    if (!playingClips.empty() && playingClips.front().clip == clip) {
        Log::Error("[MotionChecker] " + motionName + ": its clip is already playing, skipped");
        return false;
    }
    return true;
}

Routine MotionChecker::CoExecute() {
    Log::Info("モーション再生");
    _playing = true;
    if (!_animator) {
        Log::Error("[MotionChecker] " + sceneObject().Path() + ": no _animator to play on");
        _execute = false;
        _playing = false;
        Log::Info("モーション終了");
        co_return;
    }
    // Saved before the first entry, because commands and root motion can both move the character.
    const engine::Vec3 position = _animator->transform().localPosition();
    const engine::Quat rotation = _animator->transform().localRotation();
    const bool rootMotion = _animator->applyRootMotion();
    const int stateHash = _animator->GetCurrentAnimatorStateInfo(0).fullPathHash;

    for (size_t i = 0; i < _motionNames.size(); ++i) {
        if (!_animator) break;
        // A copy, since the list can be replaced through SetMotionNames while this routine is
        // suspended.
        const std::string entry = _motionNames[i];
        auto record = std::make_shared<MotionRecord>();
        if (entry.empty()) continue;
        Log::Info("Play: " + entry);
        if (entry == "[ResetY]") {
            engine::Vec3 p = _animator->transform().localPosition();
            _animator->transform().SetLocalPosition({p.x, 0.0f, p.z});
            continue;
        }
        if (entry == "[ApplyRootMotion:true]") {
            _animator->SetApplyRootMotion(true);
            continue;
        }
        if (entry == "[ApplyRootMotion:false]") {
            _animator->SetApplyRootMotion(false);
            continue;
        }
        if (!CanEnter(*_animator, entry)) continue;
        record->playing = true;
        // Callbacks and routines are named locals: g++ 12 mishandles temporaries with
        // destructors inside co_yield expressions.
        std::function<void()> onPlayed = [record] { record->playing = false; };
        // Started rather than yielded, so that the fade runs beside the watch below instead of
        // finishing before it.
        StartRoutine(CoPlay(entry, std::move(onPlayed)));
        AnimatorExtension::ClipCallback onClip =
            [record](const std::shared_ptr<const engine::AnimationClip>& clip) { record->nextClip = clip; };
        Routine watch = AnimatorExtension::CoGetNextClipInfoForCrossFade(_animator, 0, std::move(onClip));
        co_yield std::move(watch);
        // A looping clip has no end to wait for, so it is held for LoopHoldSeconds. A late
        // onPlayed touches only this entry's record, never the next one's.
        if (record->nextClip && record->nextClip->isLooping()) {
            record->playing = false;
            co_yield engine::WaitForSeconds{LoopHoldSeconds};
        }
        while (record->playing)
            co_yield nullptr;
    }

    if (_animator) {
        _animator->SetApplyRootMotion(rootMotion);
        _animator->transform().SetLocalPosition(position);
        _animator->transform().SetLocalRotation(rotation);
        // A hash of 0 is taken as no state to go back to.
        if (stateHash != 0) _animator->Play(stateHash, 0);
    }
    _execute = false;
    _playing = false;
    Log::Info("モーション終了");
}

// The parameters are taken by value so that the suspended routine owns them.
Routine MotionChecker::CoPlay(std::string motionName, std::function<void()> onComplete) {
    Routine fade =
        AnimatorExtension::CoCrossFadeInFixedTime(_animator, std::move(motionName), _transitionTime, 0);
    co_yield std::move(fade);
    if (onComplete) onComplete();
}

} // namespace game
