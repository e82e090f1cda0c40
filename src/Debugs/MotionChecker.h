#pragma once
// A makers' tool beside a character's animator: plays a list of states one after another,
// each entered by a short cross-fade, logs what it does, and then puts the character back as
// it found it. Entries in square brackets are commands ("[ResetY]",
// "[ApplyRootMotion:true]", "[ApplyRootMotion:false]"). A run starts in the frame after
// Execute (or a set "_execute").
//
// An entry naming a state the animator lacks, or one whose clip is already playing, would
// never bring a new clip; it is logged as an error and skipped, so every run ends.
#include "animation/Animator.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "resources/FieldList.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

class MotionChecker : public engine::Component {
public:
    static constexpr float LoopHoldSeconds = 2.0f;

    /// Requests a run; it starts in the next frame in which no run is in progress.
    void Execute() { _execute = true; }
    bool playing() const { return _playing; }

    void SetAnimator(engine::Animator* animator) { _animator = animator; }
    void SetMotionNames(std::vector<std::string> names) { _motionNames = std::move(names); }
    void SetTransitionTime(float seconds) { _transitionTime = seconds; }

    static void DeclareFields(engine::FieldList<MotionChecker>& f) {
        f.Add("_animator", &MotionChecker::_animator);
        f.Add("モーション名", &MotionChecker::_motionNames);
        f.Add("_transitionTime", &MotionChecker::_transitionTime, engine::FieldRange::NonNegative);
        f.Add("_execute", &MotionChecker::_execute);
        f.Add("_playing", &MotionChecker::_playing);
    }

protected:
    void Update() override;

private:
    engine::Routine CoExecute();
    engine::Routine CoPlay(std::string motionName, std::function<void()> onComplete);
    /// Whether a state entry can bring a new clip; logs why not.
    bool CanEnter(engine::Animator& animator, const std::string& motionName) const;

    engine::Ref<engine::Animator> _animator;
    std::vector<std::string> _motionNames;
    float _transitionTime = 0.01f;
    bool _execute = false;
    bool _playing = false;
};

} // namespace game
