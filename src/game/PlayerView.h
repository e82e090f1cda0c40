#pragma once
// The ball's component. Trigger volumes recognise the ball by it (TriggerHandler::Setup<PlayerView>).
// Its body, steering, floor contact and paint are filled in by the player work.
#include "core/Component.h"

namespace game {

class PlayerView : public engine::Component {};

} // namespace game
