/*
 * Creates float tweens and runs them once per Advance. Tween::To takes a state from the system's
 * spare list, fills it in and adds it; the returned handle shares that state, so its setters and
 * Kill act directly on what Advance reads. Ending a tween only clears its active flag, and the
 * sweep at the end of Advance removes it from the list.
 */
#include "Tween.h"

#include "core/Component.h"
#include "core/Log.h"
#include "core/Scene.h"

#include <algorithm>

namespace engine {

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (_state) _state->ease = ease;
    return *this;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (_state) _state->delay = std::max(0.0f, seconds);
    return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> call) {
    if (_state) _state->onComplete = std::move(call);
    return *this;
}
TweenHandle& TweenHandle::SetLink(Component* owner) {
    if (_state) {
        // The separate flag tells a tween whose owner is gone from one that never had a link, as
        // both have a null link.
        _state->link = owner;
        _state->linked = true;
    }
    return *this;
}

void TweenHandle::Kill(bool complete) {
    if (!IsActive()) return;
    // Cleared before the callbacks, so a Kill made from inside one of them returns at once.
    _state->active = false;
    if (complete) {
        if (_state->onUpdate) _state->onUpdate(_state->to);
        if (_state->onComplete) _state->onComplete();
    }
}

WaitWhile TweenHandle::Wait() const {
    // The routine's copy keeps the state alive, and out of the spare list, even after the handle
    // is gone.
    auto s = _state;
    return WaitWhile{[s] { return s && s->active; }};
}

TweenSystem::TweenSystem(Scene& scene) : SceneSystem(scene) {
    _tweens.reserve(ReservedTweens);
    _spare.reserve(ReservedTweens);
    for (size_t i = 0; i < SpareAtStart; ++i)
        _spare.push_back(std::make_shared<TweenState>());
}

std::shared_ptr<TweenState> TweenSystem::NewState() {
    if (_spare.empty()) return std::make_shared<TweenState>();
    std::shared_ptr<TweenState> s = std::move(_spare.back());
    _spare.pop_back();
    return s;
}

TweenHandle TweenSystem::Add(std::shared_ptr<TweenState> state) {
    _tweens.push_back(state);
    return TweenHandle(std::move(state));
}

void TweenSystem::Advance(float deltaTime) {
    // Tweens created by callbacks in this pass start advancing next frame.
    size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        // Holds its own reference, because a callback may start a tween and reallocate the list.
        std::shared_ptr<TweenState> s = _tweens[i];
        if (!s->active) continue;
        if (s->linked && !s->link) {
            s->active = false;
            continue;
        }
        s->elapsed += deltaTime;
        if (s->elapsed < s->delay) continue;
        // With a delay of 0.5 and a duration of 2, an elapsed time of 1 gives t = 0.25. A zero
        // duration finishes on the first pass after the delay.
        float t = s->duration > 0.0f ? std::min(1.0f, (s->elapsed - s->delay) / s->duration) : 1.0f;
        float value = s->from + (s->to - s->from) * Evaluate(s->ease, t);
        if (s->onUpdate) s->onUpdate(value);
        // Active is tested again because onUpdate may have killed the tween, which must not then
        // complete a second time.
        if (t >= 1.0f && s->active) {
            s->active = false;
            if (s->onComplete) s->onComplete();
        }
    }
    // Finished tweens leave; a state no handle can still see goes back, emptied, for reuse.
    size_t kept = 0;
    // Covers the whole list, including tweens added during the pass, and closes the gaps in order.
    // A use count of 1 means only this list holds the state; one still held by a handle is dropped
    // here but not reused, or the old handle would control a new tween.
    for (size_t i = 0; i < _tweens.size(); ++i) {
        std::shared_ptr<TweenState>& s = _tweens[i];
        if (s->active) {
            if (kept != i) _tweens[kept] = std::move(s);
            ++kept;
        } else if (s.use_count() == 1) {
            *s = TweenState{};
            _spare.push_back(std::move(s));
        }
    }
    _tweens.resize(kept);
}

size_t TweenSystem::activeCount() const {
    return static_cast<size_t>(
        std::count_if(_tweens.begin(), _tweens.end(), [](auto& s) { return s->active; }));
}

TweenHandle Tween::To(float from, float to, float duration, std::function<void(float)> onUpdate) {
    Scene* scene = Scene::Active();
    if (!scene) {
        Log::Error("[Tween] No active scene to run a tween on");
        return {};
    }
    return To(*scene, from, to, duration, std::move(onUpdate));
}

TweenHandle Tween::To(Scene& scene, float from, float to, float duration,
                      std::function<void(float)> onUpdate) {
    TweenSystem& tweens = scene.System<TweenSystem>();
    std::shared_ptr<TweenState> s = tweens.NewState();
    s->from = from;
    s->to = to;
    s->duration = std::max(0.0f, duration);
    s->onUpdate = std::move(onUpdate);
    return tweens.Add(std::move(s));
}

} // namespace engine
