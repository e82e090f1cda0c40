#pragma once
#include "core/Color.h"

namespace game {

/// The colour of `color` with the alpha of `self`.
inline engine::Color ApplyRGB(engine::Color self, engine::Color color) {
    return {color.r, color.g, color.b, self.a};
}

} // namespace game
