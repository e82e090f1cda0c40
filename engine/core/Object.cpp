#include "Object.h"

#include "EngineContext.h"

namespace engine {

Object::Object() : _registry(&EngineContext::Current().objects) {
    auto& slots = _registry->slots;
    auto& free = _registry->freeSlots;
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
        // Room for every slot to come free again, taken while objects are made, so that
        // destroying them (in play too) allocates nothing.
        if (free.capacity() < slots.capacity()) free.reserve(slots.capacity());
    }
    slots[index].object = this;
    _id = {index, slots[index].generation, _registry->serial};
}

Object::~Object() {
    MarkDestroyed();
}

void Object::MarkDestroyed() {
    if (_destroyed) return;
    _destroyed = true;
    auto& slot = _registry->slots[_id.index];
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;
    ++_registry->destroyed;
    _registry->freeSlots.push_back(_id.index);
}

Object* Object::Resolve(ObjectId id) {
    if (id.generation == 0) return nullptr;
    // Outside every run a handle resolves to nothing, as one from an ended run does.
    const EngineContext* context = EngineContext::CurrentOrNull();
    if (!context) return nullptr;
    const ObjectRegistry& registry = context->objects;
    if (id.registry != registry.serial || id.index >= registry.slots.size()) return nullptr;
    const auto& slots = registry.slots;
    const auto& slot = slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

} // namespace engine
