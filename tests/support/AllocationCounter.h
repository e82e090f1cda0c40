#pragma once
// Counts heap allocations (operator new in every form, and Bullet's allocator) while counting
// is on. Only binaries that link AllocationCounter.cpp get the counting hooks; with counting
// off they cost one flag test per allocation.
#include <cstdint>

namespace support {

class AllocationCounter {
public:
    /// Starts counting from zero.
    static void Start();
    /// Stops counting; the count stays readable.
    static void Stop();
    /// Allocations counted since the last Start.
    static uint64_t Count();
    /// The part of Count() that Bullet made through its allocator.
    static uint64_t BulletCount();
};

/// Counts the allocations of its lifetime.
class CountAllocations {
public:
    CountAllocations() { AllocationCounter::Start(); }
    ~CountAllocations() { AllocationCounter::Stop(); }
    CountAllocations(const CountAllocations&) = delete;
    CountAllocations& operator=(const CountAllocations&) = delete;
    uint64_t count() const { return AllocationCounter::Count(); }
    uint64_t bulletCount() const { return AllocationCounter::BulletCount(); }
};

} // namespace support
