#pragma once
// A person of the crowd. Trigger callbacks only request states; the level advances every person
// once per physics step (ManualUpdate), which turns requests into motions (the Co… routines,
// HumanViewMotions.cpp) and moves walking and running people. A death raises justDie for the one
// step in which the level collects the person. Once dead, a person stays dead: later touches,
// notices and pushes leave it alone. A person needs ground: one whose feet leave every solid
// surface falls, and is removed from the level where it lands or under the sea's level; a fall
// is no kill (no paint, no effect), and a falling person meets nothing.
#include "animation/Animator.h"
#include "core/Bounds.h"
#include "core/Color.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "core/Vec3.h"
#include "physics/Collider.h"
#include "render/Material.h"
#include "render/Renderer.h"
#include "resources/FieldList.h"
#include "routines/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace game {

class TriggerHandler;

class HumanView : public engine::Component {
public:
    /// Even values are requests the next ManualUpdate consumes; odd values mean the motion runs.
    enum class State : int32_t {
        Idle = 0,
        Idling = 1,
        Walk = 2,
        Walking = 3,
        Notice = 4,
        Noticed = 5,
        Run = 6,
        Running = 7,
        Die = 8,
        Died = 9,
        Jump = 10,
        Jumped = 11,
        HurdleJump = 12,
        HurdleJumped = 13,
        PassUnder = 14,
        PassedUnder = 15,
        Stumble = 16,
        Stumbled = 17,
        LookBack = 18,
        LookedBack = 19,
        PushForward = 20,
        PushedForward = 21,
        PushRightward = 22,
        PushedRightward = 23,
        PushLeftward = 24,
        PushedLeftward = 25,
    };
    /// The run modes, one per family of run states ("Run", "SlowRun", "FastRun", "BackRun").
    enum class Run : int32_t { Normal = 0, Slow = 1, Fast = 2, Back = 3 };

    static constexpr float MinRunActionInterval = 1.0f;
    static constexpr float MaxRunActionInterval = 15.0f;
    /// People closer than this under the same parent start standing together.
    static constexpr float NeighbourDistance = 2.0f;
    /// f·(−d) above this (f and d flat, not normalised) is a push from straight behind.
    static constexpr float ForwardPushThreshold = 0.7f;
    static constexpr float FatiguePerSecond = 0.1f;
    /// A solid surface at most this far below a person's feet carries it (the motions keep
    /// feet at height 0; a deck edge to a ramp or a pool is a step too deep).
    static constexpr float GroundReach = 0.25f;
    /// How far a falling person drops at most: past the sea's level, 8 below the decks.
    static constexpr float FallDepth = 9.0f;

    /// One step of the state machine, with the physics step length.
    void ManualUpdate(float deltaTime);
    /// Clears the per-step flags (justDie, the push report).
    void ManualLateUpdate();

    engine::Animator* animator() const { return _animator.get(); }
    /// World position of the model transform.
    engine::Vec3 currentPosition() const;
    engine::Vec3 positionOnHit() const { return _positionOnHit; }
    State state() const { return _state; }
    bool escaping() const { return _escaping; }
    bool dead() const { return _dead; }
    /// Its feet left the ground: it drops and is then removed; never a kill.
    bool falling() const { return _falling; }
    bool justPushed() const { return _justPushed; }
    float runningActionInterval() const { return _runningActionInterval; }
    const std::shared_ptr<engine::Material>& material() const { return _material; }
    /// The running speed of this step: maxSpeed × (1 − fatigue), never below minSpeed.
    float RunningSpeed() const;

    /// Top running speed; every start of running draws it anew from 4 to 13.
    float maxSpeed = 5.0f;
    float minSpeed = 2.0f;
    /// 0..1; grows while running and lowers the running speed.
    float fatigue = 0.0f;
    float walkSpeed = 1.0f;
    engine::Color color = engine::Color::Red();
    bool justDie = false;
    const engine::Vec3 worldForward{0.0f, 0.0f, 1.0f};

    /// Draws the person's colour and dresses it, so it is drawn in it from its first frame.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void DeclareFields(engine::FieldList<HumanView>& f);

private:
    void OnFovEnter();
    void OnBodyEnter(engine::Collider& other);
    void ChooseInitialState();
    /// Step 3 of ManualUpdate; true when its four conditions held (the countdown is skipped).
    bool PushCheck();
    void RunningActionCountdown(float deltaTime);
    void Act(float deltaTime);
    void ToRunStateIfAlive();
    engine::Transform& model() const;
    /// Whether a solid surface lies under the feet, within GroundReach. Asks physics only when
    /// the feet have left the flat top last found under them.
    bool HasGround();
    void StartFall();
    void Fall(float deltaTime);

    // Motions (HumanViewMotions.cpp).
    /// A state name built without the heap ("SidePushed_LieFaceDown1_R" is past std::string's
    /// inline capacity), held by value in the motion routines' frames.
    class MotionName {
    public:
        MotionName(const char* text) { Append(text); }
        MotionName& Append(const char* text);
        MotionName& Append(int number);
        std::string_view view() const { return {_text, _size}; }

    private:
        char _text[48] = {};
        size_t _size = 0;
    };
    engine::Routine CoIdle(std::function<void()> onComplete = nullptr);
    engine::Routine CoWalk(std::function<void()> onComplete = nullptr);
    engine::Routine CoRun(std::function<void()> onComplete = nullptr);
    engine::Routine CoNotice(std::function<void()> onComplete = nullptr);
    engine::Routine CoDie(std::function<void()> onComplete = nullptr);
    engine::Routine CoPushedLeftward(std::function<void()> onComplete = nullptr);
    engine::Routine CoPushedRightward(std::function<void()> onComplete = nullptr);
    engine::Routine CoPushedSideward(const char* side, State playing, std::function<void()> onComplete);
    /// `motionName` and the other names are string literals: the routines keep the pointer.
    engine::Routine CoCommonAction(const char* motionName, int32_t count, std::function<void()> onComplete,
                                   bool applyMotionPosition = true);
    engine::Routine CoRandomPlay(int32_t motionNum, const char* motionName, bool applyMotionPosition);
    engine::Routine CoCrossFade(MotionName motionName);
    void LookForward();

    engine::Ref<engine::Animator> _animator;
    bool _modelIsSelf = false; // the animator sits on this object (set at Start): model() is transform()
    engine::Ref<TriggerHandler> _fovTrigger;
    engine::Ref<TriggerHandler> _bodyTrigger;
    engine::Ref<engine::Renderer> _renderer;
    engine::Vec3 _positionOnHit;
    State _state = State::Idle;
    std::shared_ptr<engine::Material> _material;
    bool _escaping = false;
    bool _playing = false;
    bool _justPushed = false;
    bool _pushing = false;
    bool _dead = false;
    bool _playingRunningMotion = false;
    float _runningActionInterval = 10.0f;
    engine::Ref<engine::Collider> _hitHumanCollider;
    // The flat top last found under the feet (a deck), valid while _hasGround.
    engine::Bounds _ground;
    bool _hasGround = false;
    bool _falling = false;
    engine::Vec3 _fallVelocity;
    float _fallFloor = 0.0f;
};

} // namespace game
