#pragma once
// How a scene system keeps the components (or entries) registered with it: items in one dense
// array, walked without holes, each named by a SlotHandle that its owner keeps. A handle is a
// slot and the slot's generation: removing an item bumps the generation, so a handle kept from
// before goes stale even when its slot is reused. Removal moves the last item into the gap
// (constant time; the moved item's back-index is fixed), so the dense order is the order of
// registration only until something leaves. Memory grows only when an item joins: once
// reserved, adding and removing allocate nothing.
//
// ForEach walks the items while letting the visited code add or remove items (a hook that
// disables another component): an item removed meanwhile is not visited after its removal, an
// item added meanwhile is visited in the same walk, and the holes are closed when the outermost
// walk ends. Outside a ForEach, items() has no holes.
//
// Registering an item twice, removing one that is not registered and using a stale handle are
// programmer errors (ENGINE_ASSERT); builds without the checks ignore the call.
#include "core/Assert.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

struct SlotHandle {
    static constexpr uint32_t NoSlot = UINT32_MAX;
    uint32_t slot = NoSlot;
    uint32_t generation = 0;

    /// Holds a registration (live or stale); a default handle holds none.
    bool IsSet() const { return slot != NoSlot; }
    bool operator==(const SlotHandle&) const = default;
};

template <class T> class SlotRegistry {
public:
    SlotRegistry() = default;
    SlotRegistry(const SlotRegistry&) = delete;
    SlotRegistry& operator=(const SlotRegistry&) = delete;

    /// Room for `count` items before adding allocates.
    void Reserve(size_t count) {
        _items.reserve(count);
        _slotOf.reserve(count);
        _slots.reserve(count);
    }

    /// Registers `item`; `handle` (unset: not registered yet) then names it.
    void Add(SlotHandle& handle, T item) {
        ENGINE_ASSERT(!handle.IsSet(), "an item is registered once");
        if (handle.IsSet()) return;
        uint32_t slot;
        if (_freeSlot != SlotHandle::NoSlot) {
            slot = _freeSlot;
            _freeSlot = _slots[slot].dense;
        } else {
            slot = static_cast<uint32_t>(_slots.size());
            _slots.push_back({});
        }
        _slots[slot].dense = static_cast<uint32_t>(_items.size());
        _items.push_back(std::move(item));
        _slotOf.push_back(slot);
        handle = {slot, _slots[slot].generation};
        ++_live;
    }

    /// Unregisters what `handle` names and unsets the handle.
    void Remove(SlotHandle& handle) {
        ENGINE_ASSERT(Contains(handle), "only a registered item is removed");
        if (!Contains(handle)) return;
        Slot& s = _slots[handle.slot];
        uint32_t dense = s.dense;
        ++s.generation;
        s.dense = _freeSlot;
        _freeSlot = handle.slot;
        handle = {};
        --_live;
        if (_walking > 0) {
            // A walk is on: its indices must hold. The hole is closed when the walk ends.
            _slotOf[dense] = SlotHandle::NoSlot;
            ++_holes;
            return;
        }
        SwapOut(dense);
    }

    /// Whether `handle` names a registered item (false for an unset or stale handle).
    bool Contains(SlotHandle handle) const {
        return handle.slot < _slots.size() && _slots[handle.slot].generation == handle.generation;
    }

    /// The item `handle` names; the handle must be live.
    T& Get(SlotHandle handle) {
        ENGINE_ASSERT(Contains(handle), "a live handle");
        return _items[_slots[handle.slot].dense];
    }
    const T& Get(SlotHandle handle) const {
        ENGINE_ASSERT(Contains(handle), "a live handle");
        return _items[_slots[handle.slot].dense];
    }
    /// Where the item stands in items() now (changes when another leaves).
    size_t IndexOf(SlotHandle handle) const {
        ENGINE_ASSERT(Contains(handle), "a live handle");
        return _slots[handle.slot].dense;
    }

    /// Registered items.
    size_t size() const { return _live; }
    bool empty() const { return _live == 0; }

    /// The items, densely. While a ForEach runs it may also hold removed ones: walk with
    /// ForEach where visited code may remove items.
    const std::vector<T>& items() const { return _items; }
    auto begin() { return _items.begin(); }
    auto end() { return _items.end(); }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }
    T& operator[](size_t index) { return _items[index]; }
    const T& operator[](size_t index) const { return _items[index]; }

    /// Calls `visit(item)` for every item, in dense order, letting it add and remove items.
    /// `visit` gets the item by reference: it must not keep it past adding an item.
    template <class F> void ForEach(F&& visit) {
        Walk walk(*this);
        for (size_t i = 0; i < _items.size(); ++i)
            if (_slotOf[i] != SlotHandle::NoSlot) visit(_items[i]);
    }
    /// Whether a ForEach is under way.
    bool walking() const { return _walking > 0; }

    /// Unregisters every item; their handles go stale. Not during a ForEach.
    void Clear() {
        ENGINE_ASSERT(_walking == 0, "items keep their places during a walk");
        for (size_t i = 0; i < _items.size(); ++i) {
            Slot& s = _slots[_slotOf[i]];
            ++s.generation;
            s.dense = _freeSlot;
            _freeSlot = _slotOf[i];
        }
        _items.clear();
        _slotOf.clear();
        _live = 0;
    }

    /// Exchanges two items' places in items(), for a system that keeps its own order (a sort);
    /// not during a ForEach.
    void SwapPlaces(size_t a, size_t b) {
        ENGINE_ASSERT(_walking == 0, "items keep their places during a walk");
        if (a == b) return;
        std::swap(_items[a], _items[b]);
        std::swap(_slotOf[a], _slotOf[b]);
        _slots[_slotOf[a]].dense = static_cast<uint32_t>(a);
        _slots[_slotOf[b]].dense = static_cast<uint32_t>(b);
    }

private:
    struct Slot {
        uint32_t dense = 0; // the item's index in _items; for a free slot, the next free slot
        uint32_t generation = 0;
    };

    /// Marks a walk; the last one to end closes the holes (also when a visit throws).
    struct Walk {
        SlotRegistry& registry;
        explicit Walk(SlotRegistry& r) : registry(r) { ++registry._walking; }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        ~Walk() {
            if (--registry._walking == 0 && registry._holes > 0) registry.CloseHoles();
        }
    };

    /// Moves the last item into `dense` and drops the last place.
    void SwapOut(size_t dense) {
        size_t last = _items.size() - 1;
        if (dense != last) {
            _items[dense] = std::move(_items[last]);
            _slotOf[dense] = _slotOf[last];
            if (_slotOf[dense] != SlotHandle::NoSlot)
                _slots[_slotOf[dense]].dense = static_cast<uint32_t>(dense);
        }
        _items.pop_back();
        _slotOf.pop_back();
    }

    void CloseHoles() {
        for (size_t i = 0; i < _items.size();)
            if (_slotOf[i] == SlotHandle::NoSlot)
                SwapOut(i); // the item moved in may be a hole too: look again
            else
                ++i;
        _holes = 0;
    }

    std::vector<T> _items;
    std::vector<uint32_t> _slotOf; // back-index: each item's slot; NoSlot for a hole
    std::vector<Slot> _slots;
    uint32_t _freeSlot = SlotHandle::NoSlot;
    size_t _live = 0;
    size_t _holes = 0;
    int _walking = 0;
};

} // namespace engine
