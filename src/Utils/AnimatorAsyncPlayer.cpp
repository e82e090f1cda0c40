#include "Utils/AnimatorAsyncPlayer.h"

#include "Extensions/AnimatorExtension.h"
#include "core/Mathf.h"
#include "core/Time.h"

#include <cmath>
#include <memory>

namespace game {

using engine::Animator;
using engine::Ref;
using engine::Routine;

AnimatorAsyncPlayer::WaitForAnimation::WaitForAnimation(Ref<Animator> animator, int layerNo,
                                                        float tailOffsetTime)
    : _animator(animator), _layerNo(layerNo) {
    if (!_animator) return;
    // Requests made earlier in this frame become the current state first.
    _animator->Update(0.0f);
    engine::AnimatorStateInfo info = _animator->GetCurrentAnimatorStateInfo(_layerNo);
    _lastStateHash = info.fullPathHash;
    if (info.length > 0.0f)
        _tailOffsetNormalizedTime = engine::Mathf::Clamp(tailOffsetTime, 0.0f, info.length) / info.length;
}

bool AnimatorAsyncPlayer::WaitForAnimation::KeepWaiting() const {
    if (!_animator) return false;
    engine::AnimatorStateInfo info = _animator->GetCurrentAnimatorStateInfo(_layerNo);
    if (info.fullPathHash != _lastStateHash) return false;
    if (info.length <= 0.0f || info.speed == 0.0f) return false; // never plays out
    return info.normalizedTime < 1.0f - _tailOffsetNormalizedTime;
}

engine::WaitWhile AnimatorAsyncPlayer::WaitForAnimation::AsWait() const {
    WaitForAnimation self = *this;
    return engine::WaitWhile{[self] { return self.KeepWaiting(); }};
}

Routine AnimatorAsyncPlayer::CoPlay(Ref<Animator> animator, std::string stateName, int layerNo) {
    if (!animator || !animator->Play(stateName, layerNo)) co_return;
    co_yield CoWait(animator, layerNo);
}

Routine AnimatorAsyncPlayer::CoPlay(Ref<Animator> animator, int stateNameHash, int layerNo) {
    if (!animator || !animator->Play(stateNameHash, layerNo)) co_return;
    co_yield CoWait(animator, layerNo);
}

Routine AnimatorAsyncPlayer::CoCrossFadeInFixedTime(Ref<Animator> animator, std::string stateName,
                                                    float fixedTransitionDuration, int layerNo) {
    if (!animator || !animator->CrossFadeInFixedTime(stateName, fixedTransitionDuration, layerNo)) co_return;
    co_yield CoWaitCrossFade(animator, layerNo);
}

Routine AnimatorAsyncPlayer::CoCrossFadeInFixedTime(Ref<Animator> animator, int stateNameHash,
                                                    float fixedTransitionDuration, int layerNo) {
    if (!animator || !animator->CrossFadeInFixedTime(stateNameHash, fixedTransitionDuration, layerNo))
        co_return;
    co_yield CoWaitCrossFade(animator, layerNo);
}

Routine AnimatorAsyncPlayer::CoWait(Ref<Animator> animator, int layerNo) {
    WaitForAnimation wait(animator, layerNo, 0.0f);
    // The condition refers to the wait in this frame, which lives as long as the yield: one
    // pointer fits the condition's own storage, where a copy of the wait would need the heap.
    const WaitForAnimation* self = &wait;
    engine::WaitWhile playing{[self] { return self->KeepWaiting(); }};
    co_yield std::move(playing);
}

namespace {
/// What the clip watch reports back to the cross-fade wait.
struct CrossFadeRecord {
    float startTime = 0.0f;
    std::shared_ptr<const engine::AnimationClip> nextClip;
};
} // namespace

Routine AnimatorAsyncPlayer::CoWaitCrossFade(Ref<Animator> animator, int layerNo) {
    // The record lives in this frame, which outlives the clip watch it waits on (the scheduler
    // ends nested routines innermost first), so the watch reports through a plain pointer: the
    // callback then fits its own storage and the wait allocates nothing.
    CrossFadeRecord record;
    record.startTime = engine::Time::realtimeSinceStartup();
    CrossFadeRecord* into = &record;
    // Named rather than temporary: temporaries with destructors inside a co_yield expression
    // are not reliably destroyed once by g++ 12.
    AnimatorExtension::ClipCallback onClip =
        [into](const std::shared_ptr<const engine::AnimationClip>& clip) { into->nextClip = clip; };
    Routine watch = AnimatorExtension::CoGetNextClipInfoForCrossFade(animator, layerNo, std::move(onClip));
    co_yield std::move(watch);
    if (!animator) co_return;
    // While the fade runs this is still the state being left.
    engine::AnimatorStateInfo leaving = animator->GetCurrentAnimatorStateInfo(layerNo);
    float elapsed = engine::Time::realtimeSinceStartup() - record.startTime;
    float length = record.nextClip ? record.nextClip->length() : 0.0f;
    // A state frozen at speed 0 would make the wait endless: wait the remainder unscaled.
    float speed = leaving.speed != 0.0f ? leaving.speed : 1.0f;
    float wait = (length - elapsed) / speed;
    // Zero or less resumes in the next frame.
    co_yield engine::WaitForSeconds{std::isfinite(wait) && wait > 0.0f ? wait : 0.0f};
}

} // namespace game
