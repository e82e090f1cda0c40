// The frame pool hands freed blocks back last in, first out, keeps at most its bound per bucket,
// and under AddressSanitizer keeps its waiting blocks poisoned yet in the leak checker's sight.
#include "routines/FramePool.h"

#include <gtest/gtest.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ROLLPAINT_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROLLPAINT_TEST_ASAN 1
#endif
#endif
#ifdef ROLLPAINT_TEST_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

using engine::FramePool;

namespace {
// The largest pooled size: a bucket the engine's routines leave alone.
constexpr std::size_t LargestPooled = FramePool::BucketBytes * FramePool::BucketCount;
constexpr std::size_t LargestBucketBound = FramePool::MaxCachedBytesPerBucket / LargestPooled;
} // namespace

TEST(FramePoolTest, FreedBlocksComeBackLastFirstUpToTheBucketsBound) {
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < LargestBucketBound + 3; ++i)
        blocks.push_back(FramePool::Allocate(LargestPooled));
    const std::size_t cachedWhileHeld = FramePool::cachedBlocks();
    for (void* p : blocks)
        FramePool::Free(p, LargestPooled);
    EXPECT_EQ(FramePool::cachedBlocks(), cachedWhileHeld + LargestBucketBound)
        << "the three beyond the bound went back to the heap";
    void* again = FramePool::Allocate(LargestPooled - 10); // the same bucket
    EXPECT_EQ(again, blocks[LargestBucketBound - 1]);
    FramePool::Free(again, LargestPooled - 10);
}

#ifdef ROLLPAINT_TEST_ASAN
TEST(FramePoolTest, WaitingBlocksArePoisonedButNoLeaks) {
    constexpr std::size_t Size = 1000;
    std::vector<void*> blocks;
    for (int i = 0; i < 64; ++i)
        blocks.push_back(FramePool::Allocate(Size));
    for (void* p : blocks)
        FramePool::Free(p, Size);
    EXPECT_TRUE(__asan_address_is_poisoned(blocks.front())) << "a use after free is still caught";
    blocks.clear();
    blocks.shrink_to_fit(); // the pool alone knows where the blocks are now
    // Every waiting block must be reachable from the pool: LeakSanitizer reads no poisoned memory.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
    void* p = FramePool::Allocate(Size);
    EXPECT_FALSE(__asan_address_is_poisoned(p));
    FramePool::Free(p, Size);
}
#endif
