/*
 * Keeps a level's progress in flags that only these calls change; a failure ends the streak but
 * leaves _completed as StartLevel set it.
 */
#include "game/GameRule.h"

namespace game {

void GameRule::Initialize() {
    _playing = false;
    _completed = false;
    _winningStreak = false;
}

void GameRule::StartLevel() {
    _playing = true;
    _completed = false;
}

void GameRule::CompleteLevel() {
    _playing = false;
    _completed = true;
    _canPlayNextLevel = true; // never lowered again
    _winningStreak = true;
}

void GameRule::FailLevel() {
    _playing = false;
    _winningStreak = false;
}

} // namespace game
