#include "FramePool.h"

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
};
Bucket buckets[FramePool::BucketCount];
std::mutex mutex;
bool closed = false;

std::size_t BucketOf(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / FramePool::BucketBytes;
}

std::size_t BlockBytes(std::size_t bucket) {
    return (bucket + 1) * FramePool::BucketBytes;
}

std::size_t Capacity(std::size_t bucket) {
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
        if (void* p = buckets[b].head) {
            ROLLPAINT_UNPOISON(p, BlockBytes(b));
            buckets[b].head = *static_cast<void**>(p);
            --buckets[b].count;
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
        if (!closed && buckets[b].count < Capacity(b)) {
            *static_cast<void**>(block) = buckets[b].head;
            buckets[b].head = block;
            ++buckets[b].count;
            ROLLPAINT_POISON(block, BlockBytes(b));
            return;
        }
    }
    ::operator delete(block);
}

std::size_t FramePool::cachedBlocks() {
    std::lock_guard<std::mutex> lock(mutex);
    std::size_t n = 0;
    for (const Bucket& b : buckets)
        n += b.count;
    return n;
}

} // namespace engine
