#pragma once
// A standing obstacle with a body. Reports the ball's first arrival and the first entry into
// water to its owner, drops its foot collider when the ball arrives, and can be thrust upward,
// growing heavier over the following seconds.
#include "core/Component.h"
#include "core/Ref.h"
#include "game/HitStopPlayer.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"
#include "resources/FieldList.h"
#include "tween/Tween.h"

#include <functional>
#include <memory>

namespace game {

class TriggerHandler;

class PinView : public engine::Component {
public:
    /// Seconds after a thrust before the mass starts to grow, and how long it grows.
    static constexpr float MassGrowthDelay = 1.5f;
    static constexpr float MassGrowthDuration = 1.5f;
    static constexpr float MassGrowthFactor = 2.5f;

    /// Stores the first-entry callbacks (either may be empty) and clears both first-entry flags.
    void Initialize(std::function<void()> onTriggerEnterPlayerFirst,
                    std::function<void()> onTriggerEnterWaterFirst);
    /// Launches the pin along `force`, tilted 45..80° upward and twisted up to 5° sideways, spins
    /// it about the world x axis and starts the mass growth. The growth ends with the pin.
    void Thrust(engine::Vec3 force);
    /// Not used by this game: pins never freeze.
    void HitStop(float duration, float delay = 0.0f);

    engine::Vec3 rigidbodyPosition() const;
    bool triggeredEnterPlayer() const { return _triggeredEnterPlayer; }
    bool triggeredEnterWater() const { return _triggeredEnterWater; }
    const engine::TweenHandle& massTween() const { return _massTween; }

    void Awake() override;
    void Update() override;

    static void DeclareFields(engine::FieldList<PinView>& f);

private:
    void OnTriggerEnterPlayer();
    void OnTriggerEnterWater();

    engine::Ref<engine::Rigidbody> _rigidbody;
    engine::Ref<TriggerHandler> _triggerHandler;
    engine::Ref<TriggerHandler> _waterTriggerHandler;
    engine::Ref<engine::Collider> _collider;
    engine::Ref<engine::Collider> _footCollider;
    std::function<void()> _onTriggerEnterPlayerFirst;
    bool _triggeredEnterPlayer = false;
    std::function<void()> _onTriggerEnterWaterFirst;
    bool _triggeredEnterWater = false;
    std::unique_ptr<HitStopPlayer> _hitStop;
    engine::TweenHandle _massTween;
};

} // namespace game
