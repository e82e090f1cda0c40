#pragma once
// Float tweens: from a start to an end value over a duration with an easing (out-quad unless
// told otherwise), an optional delay, an update callback and a completion callback. Tweens
// advance once per frame in scaled time, after the animators.
#include "Ease.h"
#include "core/Ref.h"
#include "core/SceneSystem.h"
#include "core/SystemOrder.h"
#include "routines/YieldInstruction.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;
class Scene;

struct TweenState {
    float from = 0.0f, to = 1.0f, duration = 0.0f, delay = 0.0f, elapsed = 0.0f;
    Ease ease = Ease::OutQuad;
    std::function<void(float)> onUpdate;
    std::function<void()> onComplete;
    Ref<Component> link;
    bool linked = false;
    bool active = true;
};

/// A running tween; configure it right after creating it. A default handle refers to nothing.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<TweenState> s) : _state(std::move(s)) {}

    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetDelay(float seconds);
    TweenHandle& OnComplete(std::function<void()> call);
    /// Kills the tween silently when `owner` is destroyed.
    TweenHandle& SetLink(Component* owner);
    /// Stops the tween; with `complete` it jumps to the end value and completes first.
    void Kill(bool complete = false);
    bool IsActive() const { return _state && _state->active; }
    /// Yield this in a routine to wait until the tween has completed or been killed.
    WaitWhile Wait() const;

private:
    std::shared_ptr<TweenState> _state;
};

/// Runs the scene's tweens. A finished tween's state that no handle holds any more is kept for
/// the next tween, so tweens started in play (a panel's fade) allocate nothing once the first
/// has run.
class TweenSystem : public SceneSystem {
public:
    /// Tweens that run at once before the lists grow, and states made ahead for them.
    static constexpr size_t ReservedTweens = 16;
    static constexpr size_t SpareAtStart = 4;

    explicit TweenSystem(Scene& scene);
    static constexpr int Order = SystemOrder::Tweens;
    /// A fresh state: a kept one when there is one.
    std::shared_ptr<TweenState> NewState();
    TweenHandle Add(std::shared_ptr<TweenState> state);
    void Advance(float deltaTime) override;
    size_t activeCount() const;
    size_t spareCount() const { return _spare.size(); }

private:
    std::vector<std::shared_ptr<TweenState>> _tweens;
    std::vector<std::shared_ptr<TweenState>> _spare;
};

struct Tween {
    /// Tweens a float on the active scene, calling `onUpdate` with each new value.
    static TweenHandle To(float from, float to, float duration, std::function<void(float)> onUpdate);
    static TweenHandle To(Scene& scene, float from, float to, float duration,
                          std::function<void(float)> onUpdate);
};

} // namespace engine
