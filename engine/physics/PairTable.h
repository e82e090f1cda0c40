#pragma once
// Collider pairs to places in a list, for the step's contact bookkeeping: which touch a contact
// point belongs to, and which of the last step's pairs a touch continues. Open addressing over
// a power-of-two array, emptied at once by moving to a new stamp (a slot holds a key only while
// it carries the table's stamp), so a step costs a probe per pair instead of a sort.
//
// Room is reserved for the busiest step a world can have, but each emptying sizes the part in
// use to the keys expected (a step's contact points), so the probes of a quiet step stay in a
// few cache lines instead of spreading over all the room.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::physics {

/// A pair of colliders by their object ids, the lower first.
struct PairKey {
    uint64_t a = 0, b = 0;
    bool operator==(const PairKey&) const = default;
    bool operator<(const PairKey& o) const { return a < o.a || (a == o.a && b < o.b); }
};

class PairTable {
public:
    /// Room for `count` keys: adding that many, after any Clear, allocates nothing.
    void Reserve(size_t count) {
        const size_t want = SlotsFor(count);
        if (want > _slots.size()) Spread(want);
        _spare.reserve(want);
    }

    /// Forgets every key, without touching the slots; about `expected` keys are to come.
    void Clear(size_t expected = 0) {
        _size = 0;
        NextStamp();
        _used = std::min(SlotsFor(expected), _slots.size());
    }

    /// The place stored for `key`, or -1.
    int64_t Find(const PairKey& key) const {
        if (_size == 0) return -1;
        const size_t mask = _used - 1;
        for (size_t i = Home(key, mask);; i = (i + 1) & mask) {
            const Slot& s = _slots[i];
            if (s.stamp != _stamp) return -1;
            if (s.key == key) return s.value;
        }
    }

    /// The place stored for `key`; a key not there yet gets `value`, which is returned.
    uint32_t Insert(const PairKey& key, uint32_t value) {
        if (4 * (_size + 1) > 3 * _used) Spread(_used == 0 ? MinSlots : 2 * _used);
        const size_t mask = _used - 1;
        for (size_t i = Home(key, mask);; i = (i + 1) & mask) {
            Slot& s = _slots[i];
            if (s.stamp != _stamp) {
                s = {key, value, _stamp};
                ++_size;
                return value;
            }
            if (s.key == key) return s.value;
        }
    }

    size_t size() const { return _size; }
    /// Slots reserved (the part in use is a power of two no larger).
    size_t capacity() const { return _slots.size(); }

private:
    static constexpr size_t MinSlots = 16;

    struct Slot {
        PairKey key;
        uint32_t value = 0;
        uint32_t stamp = 0;
    };

    /// The fewest slots that hold `count` keys at most three quarters full.
    static size_t SlotsFor(size_t count) {
        size_t slots = MinSlots;
        while (3 * slots < 4 * count)
            slots *= 2;
        return slots;
    }

    static size_t Home(const PairKey& key, size_t mask) {
        // Ids are slot numbers with generations above: a multiply spreads them, the top bits
        // pick the slot.
        uint64_t h = (key.a ^ (key.b * 0x9E3779B97F4A7C15ull)) * 0xD6E8FEB86659FD93ull;
        return size_t(h >> 32) & mask;
    }

    void NextStamp() {
        if (++_stamp != 0) return;
        // Stamps went round: slots stamped long ago would count as filled again.
        for (Slot& s : _slots)
            s.stamp = 0;
        _stamp = 1;
    }

    /// Uses `slots` slots from now on (more room if there is not that much), keeping the keys.
    void Spread(size_t slots) {
        _spare.clear();
        for (size_t i = 0; i < _used; ++i)
            if (_slots[i].stamp == _stamp) _spare.push_back(_slots[i]);
        if (slots > _slots.size()) {
            _slots.assign(slots, Slot{});
            _stamp = 0;
        }
        Clear();
        _used = slots;
        for (const Slot& s : _spare)
            Insert(s.key, s.value);
    }

    std::vector<Slot> _slots;
    std::vector<Slot> _spare; // the keys while they move to more slots
    size_t _used = 0;         // slots in use: a power of two, 0 before any room is taken
    size_t _size = 0;
    uint32_t _stamp = 1;
};

} // namespace engine::physics
