#include "game/PlayerView.h"

#include "resources/ComponentRegistry.h"

namespace game {

ROLLPAINT_COMPONENT(PlayerView)

} // namespace game
