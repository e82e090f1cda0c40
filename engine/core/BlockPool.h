#pragma once
// Fixed-size blocks carved in order from large chunks, freed blocks reused last-in first-out.
// Scene objects come from one: the objects a template builds in a row lie side by side, with
// no components or strings between them, so that a frame walking a crowd's bones reads a few
// dense pages instead of a scattered heap. Single-threaded, like the scenes it serves; chunks
// are kept for the life of the pool (a game's peak is its steady state).
#include <cstddef>
#include <vector>

namespace engine {

class BlockPool {
public:
    /// Blocks of `blockBytes` (rounded up to `alignment`, a power of two), `blocksPerChunk` a chunk.
    BlockPool(std::size_t blockBytes, std::size_t alignment, std::size_t blocksPerChunk);
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    void* Allocate();
    /// `block` came from this pool's Allocate and was not freed since.
    void Free(void* block);

    std::size_t blockBytes() const { return _blockBytes; }
    std::size_t liveCount() const { return _live; }

private:
    void NewChunk();

    std::size_t _blockBytes, _alignment, _blocksPerChunk;
    std::vector<void*> _chunks;
    // Freed blocks as a stack of pointers rather than links inside them: the blocks are poisoned
    // under AddressSanitizer (a use after free is caught), and its leak checker would not follow
    // links through poisoned memory. Room for every block is taken with each chunk, so freeing
    // never allocates.
    std::vector<void*> _free;
    std::size_t _freedSinceOrdered = 0;
    char* _next = nullptr; // the unused rest of the newest chunk
    char* _end = nullptr;
    std::size_t _live = 0;
};

} // namespace engine
