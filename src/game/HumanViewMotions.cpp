// The motions of a person: each picks a state of the person's controller (layer 0), mostly one
// of several numbered variants, sets root motion, corrects facing or height where the motion
// needs it, cross-fades and waits until the state has played out, then calls its completion.
#include "Extensions/AnimatorExtension.h"
#include "Extensions/VectorExtensions.h"
#include "core/Quat.h"
#include "core/Random.h"
#include "game/HumanView.h"

#include <cstdio>
#include <string>

namespace game {

using engine::Routine;
using engine::Vec3;

namespace {

constexpr float CrossFadeSeconds = 0.02f;

void SetHeightZero(engine::Transform& t) {
    t.SetPosition(SetY(t.position(), 0.0f));
}

} // namespace

HumanView::MotionName& HumanView::MotionName::Append(const char* text) {
    while (*text && _size + 1 < sizeof(_text))
        _text[_size++] = *text++;
    return *this;
}

HumanView::MotionName& HumanView::MotionName::Append(int number) {
    char digits[12];
    int n = std::snprintf(digits, sizeof(digits), "%d", number);
    return n > 0 ? Append(digits) : *this;
}

Routine HumanView::CoCrossFade(MotionName motionName) {
    // By the state's hash where the controller has the state, so no name text is built; a state
    // it lacks goes by name, and the animator's error names it.
    int hash = engine::Animator::StringToHash(motionName.view());
    engine::Animator* animator = _animator.get();
    // Named first: temporaries inside a co_yield expression are not reliably destroyed once by g++ 12.
    Routine fade = !animator || animator->HasState(0, hash)
                       ? AnimatorExtension::CoCrossFadeInFixedTime(_animator, hash, CrossFadeSeconds, 0)
                       : AnimatorExtension::CoCrossFadeInFixedTime(_animator, std::string(motionName.view()),
                                                                   CrossFadeSeconds, 0);
    co_yield std::move(fade);
}

Routine HumanView::CoRandomPlay(int32_t motionNum, const char* motionName, bool applyMotionPosition) {
    int n = engine::Random::Range(1, motionNum);
    if (engine::Animator* a = _animator.get()) a->SetApplyRootMotion(applyMotionPosition);
    Routine play = CoCrossFade(MotionName(motionName).Append(n));
    co_yield std::move(play);
}

void HumanView::LookForward() {
    engine::Transform& m = model();
    m.SetRotation(engine::Quat::LookRotation(worldForward, Vec3::Up()));
    SetHeightZero(m);
    SetHeightZero(transform());
}

Routine HumanView::CoCommonAction(const char* motionName, int32_t count, std::function<void()> onComplete,
                                  bool applyMotionPosition) {
    LookForward();
    Routine play = CoRandomPlay(count, motionName, applyMotionPosition);
    co_yield std::move(play);
    if (onComplete) onComplete();
}

Routine HumanView::CoIdle(std::function<void()> onComplete) {
    Routine play = CoRandomPlay(14, "Idle", true);
    co_yield std::move(play);
    if (onComplete) onComplete();
}

Routine HumanView::CoWalk(std::function<void()> onComplete) {
    Routine play = CoRandomPlay(6, "Walk", false);
    co_yield std::move(play);
    if (onComplete) onComplete();
}

Routine HumanView::CoRun(std::function<void()> onComplete) {
    LookForward();
    int s = engine::Random::Range(4, 13);
    maxSpeed = float(s);
    int variants = 4;
    const char* base = "FastRun";
    if (s == 4) {
        if (engine::Random::Range(0, 5) != 0) {
            variants = 3;
            base = "SlowRun";
        } else {
            variants = 1;
            base = "BackRun";
        }
    } else if (s <= 7) {
        variants = 6;
        base = "Run";
    }
    Routine play = CoRandomPlay(variants, base, false);
    co_yield std::move(play);
    if (onComplete) onComplete();
}

Routine HumanView::CoNotice(std::function<void()> onComplete) {
    int n = engine::Random::Range(1, 3);
    if (engine::Animator* a = _animator.get()) a->SetApplyRootMotion(true);
    model().SetRotation(engine::Quat::LookRotation(worldForward * -1.0f, Vec3::Up()));
    Routine fade = CoCrossFade(MotionName("Notice").Append(n));
    co_yield std::move(fade);
    model().SetRotation(engine::Quat::LookRotation(worldForward, Vec3::Up()));
    if (onComplete) onComplete();
}

Routine HumanView::CoDie(std::function<void()> onComplete) {
    if (_material) _material->SetColor({color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, color.a});
    SetHeightZero(model());
    SetHeightZero(transform());
    Routine play = CoRandomPlay(2, "Die", true);
    co_yield std::move(play);
    if (onComplete) onComplete();
}

Routine HumanView::CoPushedRightward(std::function<void()> onComplete) {
    return CoPushedSideward("_R", State::PushedRightward, std::move(onComplete));
}

Routine HumanView::CoPushedLeftward(std::function<void()> onComplete) {
    return CoPushedSideward("_L", State::PushedLeftward, std::move(onComplete));
}

Routine HumanView::CoPushedSideward(const char* side, State playing, std::function<void()> onComplete) {
    int a = engine::Random::Range(0, 1);
    int v = engine::Random::Range(1, 1);
    if (engine::Animator* anim = _animator.get()) anim->SetApplyRootMotion(true);
    if (a == 1) {
        Routine stagger = CoCrossFade(MotionName("SidePushed").Append(v).Append(side));
        co_yield std::move(stagger);
        if (onComplete) onComplete();
        co_return;
    }
    Routine fall = CoCrossFade(MotionName("SidePushed_LieFaceDown").Append(v).Append(side));
    co_yield std::move(fall);
    // Getting up only if nothing (a death, say) has taken the person over meanwhile.
    if (_state == playing) {
        SetHeightZero(model());
        int w = engine::Random::Range(1, 1);
        Routine rise = CoCrossFade(MotionName("Rise_LieFaceDown").Append(w));
        co_yield std::move(rise);
    }
    if (onComplete) onComplete();
}

} // namespace game
