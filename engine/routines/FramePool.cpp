#include "FramePool.h"

#include <algorithm>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define ROLLPAINT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROLLPAINT_ASAN 1
#endif
#endif
#ifdef ROLLPAINT_ASAN
#include <sanitizer/asan_interface.h>
#define ROLLPAINT_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ROLLPAINT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ROLLPAINT_POISON(p, n) ((void)(p), (void)(n))
#define ROLLPAINT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

namespace {

constexpr std::size_t BlockBytes(std::size_t bucket) {
    return (bucket + 1) * FramePool::BucketBytes;
}

constexpr std::size_t Capacity(std::size_t bucket) {
    return FramePool::MaxCachedBytesPerBucket / BlockBytes(bucket);
}

/// Where each bucket's free list starts in `waiting`, and the room all of them need.
struct FreeListLayout {
    std::size_t start[FramePool::BucketCount] = {};
    std::size_t total = 0;
};
constexpr FreeListLayout MakeFreeListLayout() {
    FreeListLayout layout;
    for (std::size_t b = 0; b < FramePool::BucketCount; ++b) {
        layout.start[b] = layout.total;
        layout.total += Capacity(b);
    }
    return layout;
}
constexpr FreeListLayout Layout = MakeFreeListLayout();

// Plain zero-initialised data: usable before any constructor and after every destructor has run
// (routines owned by statics may end during exit).
//
// The free lists are stacks of pointers in this static array, not links written into the waiting
// blocks: the blocks are poisoned under AddressSanitizer, and the leak checker skips poisoned
// memory, so a list threaded through them would hide all but its head and report the rest as
// leaked. Pointers here stay in plain sight.
void* waiting[Layout.total];
struct Bucket {
    std::size_t count = 0; // waiting blocks, at waiting[Layout.start[b]] onwards
    std::size_t live = 0;  // handed out and not yet freed
    std::size_t peak = 0;  // the most ever live at once
};
Bucket buckets[FramePool::BucketCount];
std::mutex mutex;
bool closed = false;

std::size_t BucketOf(std::size_t size) {
    // Sizes 1 to 64 give bucket 0, 65 gives 1 and 2048 gives 31; 2049 gives 32, which is past the
    // last bucket and means the plain heap.
    return size == 0 ? 0 : (size - 1) / FramePool::BucketBytes;
}

void** FreeList(std::size_t bucket) {
    return waiting + Layout.start[bucket];
}

/// Puts a block of bucket `b` on its free list; the caller holds the lock and checked the room.
void Push(std::size_t b, void* block) {
    FreeList(b)[buckets[b].count++] = block;
    ROLLPAINT_POISON(block, BlockBytes(b));
}

/// At exit the free lists go back to the heap (leak checks see them freed) and the pool stops
/// keeping blocks.
struct Closer {
    ~Closer() {
        std::lock_guard<std::mutex> lock(mutex);
        closed = true;
        for (std::size_t b = 0; b < FramePool::BucketCount; ++b) {
            void** list = FreeList(b);
            while (buckets[b].count > 0) {
                void* p = list[--buckets[b].count];
                list[buckets[b].count] = nullptr;
                ROLLPAINT_UNPOISON(p, BlockBytes(b));
                ::operator delete(p);
            }
        }
    }
} closer;

} // namespace

void* FramePool::Allocate(std::size_t size) {
    std::size_t b = BucketOf(size);
    if (b >= BucketCount) return ::operator new(size);
    {
        std::lock_guard<std::mutex> lock(mutex);
        Bucket& bucket = buckets[b];
        bucket.peak = std::max(bucket.peak, ++bucket.live);
        // Its own bucket first, then a larger block reserved for requests up to its size.
        const std::size_t last = std::min(b + FramePool::FallbackBuckets, BucketCount - 1);
        for (std::size_t from = b; from <= last; ++from) {
            Bucket& source = buckets[from];
            if (source.count == 0) continue;
            void** slot = &FreeList(from)[--source.count];
            void* p = *slot;
            *slot = nullptr; // a handed-out block is its owner's to keep alive, not the pool's
            ROLLPAINT_UNPOISON(p, BlockBytes(from));
            return p;
        }
    }
    return ::operator new(BlockBytes(b));
}

void FramePool::Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    std::size_t b = BucketOf(size);
    if (b >= BucketCount) {
        ::operator delete(block);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (buckets[b].live > 0) --buckets[b].live;
        if (!closed && buckets[b].count < Capacity(b)) {
            Push(b, block);
            return;
        }
    }
    ::operator delete(block);
}

void FramePool::Reserve() {
    std::lock_guard<std::mutex> lock(mutex);
    if (closed) return;
    for (std::size_t b = 0; b < BucketCount; ++b) {
        Bucket& bucket = buckets[b];
        if (bucket.peak == 0) continue;
        const std::size_t target = std::min(bucket.peak + bucket.peak / 4 + ReserveMargin, Capacity(b));
        while (bucket.live + bucket.count < target && bucket.count < Capacity(b))
            Push(b, ::operator new(BlockBytes(b)));
    }
}

void FramePool::ReserveBlocks(std::size_t bytes, std::size_t count) {
    const std::size_t b = BucketOf(bytes);
    if (b >= BucketCount) return;
    std::lock_guard<std::mutex> lock(mutex);
    if (closed) return;
    Bucket& bucket = buckets[b];
    const std::size_t target = std::min(count, Capacity(b));
    while (bucket.live + bucket.count < target && bucket.count < Capacity(b))
        Push(b, ::operator new(BlockBytes(b)));
}

std::size_t FramePool::cachedBlocks() {
    std::lock_guard<std::mutex> lock(mutex);
    std::size_t n = 0;
    for (const Bucket& b : buckets)
        n += b.count;
    return n;
}

} // namespace engine
