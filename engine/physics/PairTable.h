#pragma once
// Collider pairs to places in a list, for the step's contact bookkeeping: which touch a contact
// point belongs to, and which of the last step's pairs a touch continues. Open addressing over
// a power-of-two array, emptied at once by moving to a new stamp (a slot holds a key only while
// it carries the table's stamp), so a step costs a probe per pair instead of a sort.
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
    /// Room for `count` keys: adding that many allocates nothing.
    void Reserve(size_t count) {
        size_t want = MinSlots;
        while (want < 2 * count)
            want *= 2;
        if (want > _slots.size()) Rehash(want);
    }

    /// Forgets every key, without touching the slots.
    void Clear() {
        _size = 0;
        if (++_stamp != 0) return;
        // Stamps went round: slots stamped long ago would count as filled again.
        for (Slot& s : _slots)
            s.stamp = 0;
        _stamp = 1;
    }

    /// The place stored for `key`, or -1.
    int64_t Find(const PairKey& key) const {
        if (_slots.empty()) return -1;
        for (size_t i = Home(key);; i = (i + 1) & _mask) {
            const Slot& s = _slots[i];
            if (s.stamp != _stamp) return -1;
            if (s.key == key) return s.value;
        }
    }

    /// The place stored for `key`; a key not there yet gets `value`, which is returned.
    uint32_t Insert(const PairKey& key, uint32_t value) {
        if (2 * (_size + 1) > _slots.size()) Rehash(_slots.empty() ? MinSlots : 2 * _slots.size());
        for (size_t i = Home(key);; i = (i + 1) & _mask) {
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
    /// Slots in the array (at least twice the keys it holds).
    size_t capacity() const { return _slots.size(); }

private:
    static constexpr size_t MinSlots = 16;

    struct Slot {
        PairKey key;
        uint32_t value = 0;
        uint32_t stamp = 0;
    };

    size_t Home(const PairKey& key) const {
        // Ids are slot numbers with generations above: a multiply spreads them, the top bits
        // pick the slot.
        uint64_t h = (key.a ^ (key.b * 0x9E3779B97F4A7C15ull)) * 0xD6E8FEB86659FD93ull;
        return size_t(h >> 32) & _mask;
    }

    void Rehash(size_t slots) {
        std::vector<Slot> old;
        old.swap(_slots);
        _slots.assign(slots, Slot{});
        _mask = slots - 1;
        const uint32_t oldStamp = _stamp;
        _stamp = 1;
        _size = 0;
        for (const Slot& s : old)
            if (s.stamp == oldStamp) Insert(s.key, s.value);
    }

    std::vector<Slot> _slots;
    size_t _mask = 0;
    size_t _size = 0;
    uint32_t _stamp = 1;
};

} // namespace engine::physics
