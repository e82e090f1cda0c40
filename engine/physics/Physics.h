#pragma once
// Global physics settings the game reads: gravity and whether queries report triggers.
// The physics world applies them.
#include "core/Vec3.h"

namespace engine {

class Physics {
public:
    static Vec3 gravity() { return _gravity; }
    static void SetGravity(Vec3 g) { _gravity = g; }
    /// Whether ray casts and overlap queries report trigger colliders.
    static bool queriesHitTriggers() { return _queriesHitTriggers; }
    static void SetQueriesHitTriggers(bool hit) { _queriesHitTriggers = hit; }
    /// Back to start-up values (tests).
    static void ResetSettings() {
        _gravity = {0.0f, -9.81f, 0.0f};
        _queriesHitTriggers = true;
    }

private:
    static inline Vec3 _gravity{0.0f, -9.81f, 0.0f};
    static inline bool _queriesHitTriggers = true;
};

} // namespace engine
