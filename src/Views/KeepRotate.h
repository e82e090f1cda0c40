#pragma once
// Keeps its object at the identity world rotation whatever its parents do (a ripple under a
// rolling ball stays flat).
#include "core/Component.h"

namespace game {

class KeepRotate : public engine::Component {
public:
    void Update() override;
};

} // namespace game
