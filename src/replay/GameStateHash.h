#pragma once
// A hash of the game's state: the ball, the current level's people, the paint's strokes and the results
// so far. The same game gives the same hash, headless or rendered, played by the bot or
// replayed.
#include <cstdint>

namespace game {

class GameScene;

uint64_t GameStateHash(const GameScene* gameScene, int won, int lost);

} // namespace game
