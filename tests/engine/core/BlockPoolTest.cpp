#include "core/BlockPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

using engine::BlockPool;

TEST(BlockPool, BlocksComeInOrderAlignedApartAndFreedOnesAreTakenBackLastFirst) {
    BlockPool pool(100, 64, 4); // 100 bytes round up to 128
    ASSERT_EQ(pool.blockBytes(), 128u);
    std::vector<char*> blocks;
    for (int i = 0; i < 10; ++i) { // three chunks
        auto* b = static_cast<char*>(pool.Allocate());
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 64, 0u) << "block " << i;
        blocks.push_back(b);
    }
    EXPECT_EQ(pool.liveCount(), 10u);
    // Within a chunk, one after the other.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(blocks[i] - blocks[i - 1], 128);
    // No two blocks overlap, in whichever chunk.
    std::set<char*> sorted(blocks.begin(), blocks.end());
    for (auto it = std::next(sorted.begin()); it != sorted.end(); ++it)
        EXPECT_GE(*it - *std::prev(it), 128);
    // Writing a whole block leaves its neighbours alone.
    for (size_t i = 0; i < blocks.size(); ++i)
        std::fill(blocks[i], blocks[i] + 128, static_cast<char>(i));
    for (size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(blocks[i][0], static_cast<char>(i));
    pool.Free(blocks[2]);
    pool.Free(blocks[7]);
    EXPECT_EQ(pool.liveCount(), 8u);
    EXPECT_EQ(pool.Allocate(), blocks[7]);
    EXPECT_EQ(pool.Allocate(), blocks[2]);
    // With nothing freed, the next block is new.
    char* fresh = static_cast<char*>(pool.Allocate());
    EXPECT_EQ(std::count(blocks.begin(), blocks.end(), fresh), 0);
    EXPECT_EQ(pool.liveCount(), 11u);
}

TEST(BlockPool, AfterManyAreFreedAtOnceTheNextComeInAddressOrder) {
    BlockPool pool(64, 64, 128);
    std::vector<void*> blocks;
    for (int i = 0; i < 200; ++i)
        blocks.push_back(pool.Allocate());
    // Freed as a teardown might: every third, then the rest, none in order.
    for (size_t i = 0; i < blocks.size(); i += 3)
        pool.Free(blocks[i]);
    for (size_t i = blocks.size(); i-- > 0;)
        if (i % 3 != 0) pool.Free(blocks[i]);
    std::vector<char*> again;
    for (int i = 0; i < 200; ++i)
        again.push_back(static_cast<char*>(pool.Allocate()));
    EXPECT_TRUE(std::is_sorted(again.begin(), again.end()));
    std::set<char*> distinct(again.begin(), again.end());
    EXPECT_EQ(distinct.size(), 200u);
    // A few freed in play come straight back, the last first.
    pool.Free(again[5]);
    pool.Free(again[9]);
    EXPECT_EQ(pool.Allocate(), again[9]);
    EXPECT_EQ(pool.Allocate(), again[5]);
}
