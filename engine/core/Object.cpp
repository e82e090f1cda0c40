#include "Object.h"

#include <vector>

namespace engine {

namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
// Single-threaded by design: everything runs on the main thread.
// Never freed, so objects that outlive static destruction still unregister safely.
std::vector<Slot>& Slots() {
    static auto* slots = new std::vector<Slot>(1); // slot 0 is never used so {0,0} stays null
    return *slots;
}
std::vector<uint32_t>& FreeSlots() {
    static auto* free = new std::vector<uint32_t>();
    return *free;
}
} // namespace

Object::Object() {
    auto& slots = Slots();
    auto& free = FreeSlots();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].object = this;
    _id = {index, slots[index].generation};
}

Object::~Object() {
    MarkDestroyed();
}

void Object::MarkDestroyed() {
    if (_destroyed) return;
    _destroyed = true;
    auto& slot = Slots()[_id.index];
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;
    FreeSlots().push_back(_id.index);
}

Object* Object::Resolve(ObjectId id) {
    if (id.generation == 0) return nullptr;
    auto& slots = Slots();
    if (id.index >= slots.size()) return nullptr;
    const Slot& slot = slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

} // namespace engine
