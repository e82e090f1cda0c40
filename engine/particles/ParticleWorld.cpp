/*
 * Keeps emitters and renderers in two unordered lists. Each item stores its own index in
 * _worldSlot, so joining and leaving need no search, and Advance steps the listed emitters.
 */
#include "ParticleWorld.h"

#include "ParticleSystem.h"
#include "ParticleSystemRenderer.h"

namespace engine {

ParticleWorld::ParticleWorld(Scene& scene) : SceneSystem(scene) {
    _systems.reserve(ReservedSystems);
    _renderers.reserve(ReservedSystems);
}

template <class T> void ParticleWorld::AddTo(std::vector<T*>& list, T* item) {
    // SIZE_MAX marks an item that is in no list; adding one twice keeps a single entry.
    if (item->_worldSlot != SIZE_MAX) return;
    item->_worldSlot = list.size();
    list.push_back(item);
}
template <class T> void ParticleWorld::RemoveFrom(std::vector<T*>& list, T* item) {
    size_t slot = item->_worldSlot;
    if (slot == SIZE_MAX || slot >= list.size() || list[slot] != item) return;
    // The last item fills the gap: removing slot 1 of 4 moves slot 3 there. The removed item's
    // slot is cleared at the end because, if it was itself the last, the next line writes to it.
    list[slot] = list.back();
    list[slot]->_worldSlot = slot;
    list.pop_back();
    item->_worldSlot = SIZE_MAX;
}

void ParticleWorld::Add(ParticleSystem* system) {
    AddTo(_systems, system);
}
void ParticleWorld::Remove(ParticleSystem* system) {
    RemoveFrom(_systems, system);
}
void ParticleWorld::Add(ParticleSystemRenderer* renderer) {
    AddTo(_renderers, renderer);
}
void ParticleWorld::Remove(ParticleSystemRenderer* renderer) {
    RemoveFrom(_renderers, renderer);
}

void ParticleWorld::Advance(float deltaTime) {
    for (ParticleSystem* system : _systems)
        system->Simulate(deltaTime);
}

} // namespace engine
