#pragma once
// Storage for the physics world's entries: blocks of many entries, handed out in creation
// order, so that entries made one after another (a crowd's people) lie one after another and
// the per-step walk over them reads memory sequentially instead of hopping over the heap.
// Addresses stay put for an entry's life; freed slots are reused before a block grows.
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace engine::physics {

template <class T, size_t BlockSize = 64> class EntryArena {
public:
    EntryArena() = default;
    EntryArena(const EntryArena&) = delete;
    EntryArena& operator=(const EntryArena&) = delete;
    ~EntryArena() = default; // owners destroy their entries before the arena goes

    T* Create() {
        void* slot = nullptr;
        if (!_free.empty()) {
            slot = _free.back();
            _free.pop_back();
        } else {
            if (_blocks.empty() || _used == BlockSize) {
                _blocks.push_back(std::make_unique<Slot[]>(BlockSize));
                _used = 0;
                // Room for every slot to come free, so that destroying entries (a person
                // falling out of play) allocates nothing.
                _free.reserve(_blocks.size() * BlockSize);
            }
            slot = &_blocks.back()[_used++];
        }
        return ::new (slot) T();
    }
    void Destroy(T* entry) {
        if (!entry) return;
        entry->~T();
        _free.push_back(entry);
    }

private:
    // Each entry starts a cache line: what a sync reads of it (its first bytes) then spans as
    // few lines as it can.
    struct Slot {
        alignas(alignof(T) > 64 ? alignof(T) : 64) unsigned char bytes[sizeof(T)];
    };
    std::vector<std::unique_ptr<Slot[]>> _blocks;
    std::vector<void*> _free;
    size_t _used = 0;
};

} // namespace engine::physics
