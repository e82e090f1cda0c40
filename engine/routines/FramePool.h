#pragma once
// Recycles the small blocks routines churn through: coroutine frames, the scheduler's run states
// and their routine stacks. Sizes are rounded up to buckets of 64 bytes; freed blocks wait on a
// per-bucket free list for the next request of their size, so once a game has warmed up, starting
// and finishing routines costs no heap allocation. Larger blocks go straight to the heap.
//
// A bucket with nothing waiting takes a waiting block of one of the next FallbackBuckets larger
// sizes, so room reserved in blocks of one size (ReserveBlocks) serves every smaller request.
//
// Process-wide and thread-safe; each bucket keeps at most MaxCachedBytesPerBucket of free blocks
// and hands the rest back to the heap. Under AddressSanitizer a waiting block is poisoned, so a
// use after free is still reported; the free lists are static arrays of pointers beside the
// blocks (room for every bucket's bound, about 130 KiB), so the leak checker, which reads no
// poisoned memory, still finds every waiting block.
#include <cstddef>
#include <new>

namespace engine {

class FramePool {
public:
    static constexpr std::size_t BucketBytes = 64;
    static constexpr std::size_t BucketCount = 32; // blocks of up to 2 KiB are pooled
    static constexpr std::size_t MaxCachedBytesPerBucket = 1024 * 1024;
    static constexpr std::size_t FallbackBuckets = 3;

    static void* Allocate(std::size_t size);
    /// `size` is the size the block was allocated with.
    static void Free(void* block, std::size_t size) noexcept;
    /// Tops every bucket used so far up to room for a quarter more blocks than its peak in use
    /// (and ReserveMargin more), within the cache's bound. For a moment that may allocate, such
    /// as a level's set-up: the play that follows, a little busier than any before it, then
    /// takes its frames from the pool.
    static void Reserve();
    static constexpr std::size_t ReserveMargin = 8;
    /// Tops the bucket of `bytes` up to `count` blocks, in use or waiting, within the cache's
    /// bound: room, taken at a level's load, for what the level will run at once.
    static void ReserveBlocks(std::size_t bytes, std::size_t count);
    /// Blocks waiting in the free lists (for tests and benchmarks).
    static std::size_t cachedBlocks();
};

/// A standard allocator over FramePool, for containers and shared states that routines churn.
template <class T> struct FramePoolAllocator {
    using value_type = T;
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                  "FramePool blocks have the default alignment");

    FramePoolAllocator() = default;
    template <class U> FramePoolAllocator(const FramePoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(FramePool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FramePool::Free(p, n * sizeof(T)); }

    template <class U> bool operator==(const FramePoolAllocator<U>&) const noexcept { return true; }
};

} // namespace engine
