/*
 * Registers LevelModel through the ROLLPAINT_ASSET macro and does nothing more.
 */
#include "game/LevelModel.h"

#include "resources/ComponentRegistry.h"

namespace game {
ROLLPAINT_ASSET(LevelModel)
} // namespace game
