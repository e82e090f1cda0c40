#include "ParticleWorld.h"

#include "ParticleSystem.h"
#include "ParticleSystemRenderer.h"

namespace engine {

ParticleWorld::ParticleWorld(Scene& scene) : SceneSystem(scene) {
    _systems.Reserve(ReservedSystems);
    _renderers.Reserve(ReservedSystems);
}

void ParticleWorld::Add(ParticleSystem* system) {
    _systems.Add(system->_worldSlot, system);
}
void ParticleWorld::Remove(ParticleSystem* system) {
    _systems.Remove(system->_worldSlot);
}
void ParticleWorld::Add(ParticleSystemRenderer* renderer) {
    _renderers.Add(renderer->_worldSlot, renderer);
}
void ParticleWorld::Remove(ParticleSystemRenderer* renderer) {
    _renderers.Remove(renderer->_worldSlot);
}

void ParticleWorld::Advance(float deltaTime) {
    // Simulating runs no game code, so nothing joins or leaves during the walk.
    for (ParticleSystem* system : _systems)
        system->Simulate(deltaTime);
}

} // namespace engine
