#pragma once
// Builds controller states in code for animation tests.
#include "animation/AnimatorController.h"

#include <memory>
#include <string>

inline engine::AnimatorState State(const std::string& name, std::shared_ptr<engine::AnimationClip> clip,
                                   float speed = 1.0f) {
    engine::AnimatorState s;
    s.name = name;
    s.clip = std::move(clip);
    s.speed = speed;
    return s;
}
