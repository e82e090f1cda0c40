// Replaces the global operator new and delete of the binary it is linked into, and routes
// Bullet's allocations through the same count.
#include "AllocationCounter.h"

#include <LinearMath/btAlignedAllocator.h>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<uint64_t> allocations{0};
std::atomic<uint64_t> bulletAllocations{0}; // the part of `allocations` made by Bullet

inline void Note() {
    // Relaxed order is enough: the count guards no other memory, and the atomic add alone keeps
    // increments from different threads from being lost.
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}

// malloc(0) may return null, which callers would take for a failure, so an empty request asks for
// one byte. The attempt is noted before malloc runs, so a failed one counts too.
void* Allocate(std::size_t size) {
    Note();
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::size_t alignment) {
    Note();
    // posix_memalign accepts only powers of two that are multiples of the pointer size, so a
    // smaller alignment is raised: 4 becomes 8 where pointers have 8 bytes.
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    void* p = nullptr;
    if (posix_memalign(&p, alignment, size == 0 ? 1 : size) != 0) return nullptr;
    return p;
}

void NoteBullet() {
    if (counting.load(std::memory_order_relaxed)) bulletAllocations.fetch_add(1, std::memory_order_relaxed);
}
void* BulletAlloc(size_t size) {
    NoteBullet();
    return Allocate(size);
}
void* BulletAllocAligned(size_t size, int alignment) {
    NoteBullet();
    return AllocateAligned(size, size_t(alignment));
}
void BulletFree(void* p) {
    std::free(p);
}

/// Bullet's allocator goes through the count from before the first Bullet object exists: what
/// Bullet allocated under its default allocator could not be freed by this one.
struct BulletHook {
    BulletHook() {
        // Bullet keeps its plain and its aligned functions separately, so both pairs are replaced.
        btAlignedAllocSetCustom(BulletAlloc, BulletFree);
        btAlignedAllocSetCustomAligned(BulletAllocAligned, BulletFree);
    }
};
// Lower priorities are constructed first and those up to 100 are reserved for the implementation,
// so 101 puts this ahead of globals with no priority of their own, in other source files too.
__attribute__((init_priority(101))) BulletHook bulletHook;

// The throwing forms of new may not return null; the nothrow forms call Allocate directly and pass
// its null on.
void* AllocateOrThrow(std::size_t size) {
    void* p = Allocate(size);
    if (!p) throw std::bad_alloc();
    return p;
}

void* AllocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
    void* p = AllocateAligned(size, std::size_t(alignment));
    if (!p) throw std::bad_alloc();
    return p;
}

} // namespace

namespace support {

void AllocationCounter::Start() {
    allocations.store(0);
    bulletAllocations.store(0);
    counting.store(true);
}

void AllocationCounter::Stop() {
    counting.store(false);
}

uint64_t AllocationCounter::Count() {
    return allocations.load();
}

uint64_t AllocationCounter::BulletCount() {
    return bulletAllocations.load();
}

} // namespace support

// The forms of new and delete are replaced as one set, since memory from any of these has to be
// released by a matching free.
void* operator new(std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAlignedOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAlignedOrThrow(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, std::size_t(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, std::size_t(alignment));
}

// Releases are not counted. The size and alignment that other forms receive are ignored, as free
// needs only the pointer, and it accepts null.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
// Aligned memory came from posix_memalign, which free releases as well, so no separate path is
// needed.
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
