#pragma once
// The scene's particle service: the enabled emitters, simulated once per frame in scaled
// time (the Particles place of the system order), and the enabled particle renderers that
// devices draw. Adding and removing are constant time; nothing walks the scene.
#include "core/SceneSystem.h"
#include "core/SlotRegistry.h"
#include "core/SystemOrder.h"

#include <vector>

namespace engine {

class ParticleSystem;
class ParticleSystemRenderer;

class ParticleWorld : public SceneSystem {
public:
    /// Room for this many active emitters (and renderers) before the lists grow: effects
    /// switched on in play join without allocating.
    static constexpr size_t ReservedSystems = 128;

    explicit ParticleWorld(Scene& scene);
    static constexpr int Order = SystemOrder::Particles;

    void Add(ParticleSystem* system);
    void Remove(ParticleSystem* system);
    void Add(ParticleSystemRenderer* renderer);
    void Remove(ParticleSystemRenderer* renderer);

    const std::vector<ParticleSystem*>& systems() const { return _systems.items(); }
    const std::vector<ParticleSystemRenderer*>& renderers() const { return _renderers.items(); }

    void Advance(float deltaTime) override;

private:
    SlotRegistry<ParticleSystem*> _systems;
    SlotRegistry<ParticleSystemRenderer*> _renderers;
};

} // namespace engine
