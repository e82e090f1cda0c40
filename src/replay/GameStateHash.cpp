#include "GameStateHash.h"

#include "core/Transform.h"
#include "game/GameScene.h"
#include "game/HumanView.h"
#include "game/PaintMixer.h"

namespace game {
namespace {

void HashMix(uint64_t& h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
}
void HashMix(uint64_t& h, float v) {
    HashMix(h, &v, sizeof v);
}
void HashMix(uint64_t& h, engine::Vec3 v) {
    HashMix(h, v.x);
    HashMix(h, v.y);
    HashMix(h, v.z);
}
void HashMix(uint64_t& h, int v) {
    HashMix(h, &v, sizeof v);
}

} // namespace

uint64_t GameStateHash(const GameScene* gameScene, int won, int lost) {
    uint64_t h = 14695981039346656037ull;
    HashMix(h, won);
    HashMix(h, lost);
    if (!gameScene || !gameScene->initialized()) return h;
    const ViewController& vc = *gameScene->viewController();
    const PlayerView& player = *vc.gameViews().player();
    HashMix(h, player.transform().position());
    if (player.body()) HashMix(h, player.body()->velocity());
    if (LevelView* level = gameScene->presenter()->level())
        for (const auto& ref : level->humans())
            if (const HumanView* human = ref.get()) {
                HashMix(h, human->currentPosition());
                HashMix(h, static_cast<int>(human->state()));
            }
    // The paint by its strokes, not its texels: a GPU lays them down within rounding of the
    // CPU compositor, and a read-back would stall it.
    if (PaintMixer* paint = player.paint()) {
        const uint64_t strokes = paint->strokeDigest();
        HashMix(h, &strokes, sizeof strokes);
    }
    return h;
}

} // namespace game
