/*
 * Rewrites three rows of the physics layer matrix, changing only the pairs that differ.
 */
#include "game/CrowdLayers.h"

#include "physics/Physics.h"

namespace game {

void CrowdLayers::Apply() {
    using engine::Physics;
    auto only = [](int layer, std::initializer_list<int> meets) {
        for (int other = 0; other < Physics::LayerCount; ++other) {
            bool meet = false;
            for (int m : meets)
                meet = meet || m == other;
            // The getter tells whether a pair is ignored, so equality with meet means the setting
            // is the wrong way round.
            if (Physics::GetIgnoreLayerCollision(layer, other) == meet)
                Physics::IgnoreLayerCollision(layer, other, !meet);
        }
    };
    only(HumanFov, {Ball});
    // HumanBody and Obstacle list each other, so both rows agree on that pair.
    only(HumanBody, {Ball, Obstacle, HumanBody});
    only(Obstacle, {HumanBody});
}

} // namespace game
