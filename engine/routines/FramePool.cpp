/*
 * Keeps freed blocks in per-size free lists so that later requests can reuse them. Allocate and
 * Free both derive the bucket from the requested size, so Free must be given a size that leads to
 * the same bucket. Free lists, counters and the closed flag are shared by all threads and touched
 * only under one mutex. Reserve fills the lists from the recorded peaks, and the closer object
 * empties them at exit.
 */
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

// Plain zero-initialised data: usable before any constructor and after every destructor has run
// (routines owned by statics may end during exit).
struct Bucket {
    void* head = nullptr; // each waiting block holds the next one in its first word
    std::size_t count = 0;
    std::size_t live = 0; // handed out and not yet freed
    std::size_t peak = 0; // the most ever live at once
};
Bucket buckets[FramePool::BucketCount];
std::mutex mutex;
bool closed = false;

std::size_t BucketOf(std::size_t size) {
    // Sizes 1 to 64 give bucket 0, 65 gives 1 and 2048 gives 31; 2049 gives 32, which is past the
    // last bucket and means the plain heap.
    return size == 0 ? 0 : (size - 1) / FramePool::BucketBytes;
}

std::size_t BlockBytes(std::size_t bucket) {
    return (bucket + 1) * FramePool::BucketBytes;
}

std::size_t Capacity(std::size_t bucket) {
    // The byte bound is shared out by block size: 4096 blocks of 64 bytes, but only 128 of 2048.
    return FramePool::MaxCachedBytesPerBucket / BlockBytes(bucket);
}

/// At exit the free lists go back to the heap (leak checks see them freed) and the pool stops
/// keeping blocks.
struct Closer {
    ~Closer() {
        std::lock_guard<std::mutex> lock(mutex);
        closed = true;
        for (std::size_t b = 0; b < FramePool::BucketCount; ++b) {
            while (void* p = buckets[b].head) {
                ROLLPAINT_UNPOISON(p, BlockBytes(b));
                buckets[b].head = *static_cast<void**>(p);
                ::operator delete(p);
            }
            buckets[b].count = 0;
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
        // Counts blocks that come from the heap as well, since Reserve needs the full demand, not
        // just the hits.
        bucket.peak = std::max(bucket.peak, ++bucket.live);
        if (void* p = bucket.head) {
            // The link sits inside the poisoned block, so it must be unpoisoned before it is read.
            ROLLPAINT_UNPOISON(p, BlockBytes(b));
            bucket.head = *static_cast<void**>(p);
            --bucket.count;
            return p;
        }
    }
    // Allocates the whole bucket size, not the requested one, so the block can later serve any
    // request of this bucket.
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
            *static_cast<void**>(block) = buckets[b].head;
            buckets[b].head = block;
            ++buckets[b].count;
            // Comes after the link is written, as that write would itself be reported.
            ROLLPAINT_POISON(block, BlockBytes(b));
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
        // With a peak of 40 the target is 40 + 10 + 8 = 58 blocks; if 10 are live and 20 wait, 28
        // are added.
        const std::size_t target = std::min(bucket.peak + bucket.peak / 4 + ReserveMargin, Capacity(b));
        while (bucket.live + bucket.count < target && bucket.count < Capacity(b)) {
            void* p = ::operator new(BlockBytes(b));
            *static_cast<void**>(p) = bucket.head;
            bucket.head = p;
            ++bucket.count;
            ROLLPAINT_POISON(p, BlockBytes(b));
        }
    }
}

std::size_t FramePool::cachedBlocks() {
    std::lock_guard<std::mutex> lock(mutex);
    std::size_t n = 0;
    for (const Bucket& b : buckets)
        n += b.count;
    return n;
}

} // namespace engine
