// The contact bookkeeping's table of pairs: every key stored is found with its place, absent
// keys are not, whatever the ids look like and however far the table grew; emptying it forgets
// everything at once, and room reserved is room that adding does not outgrow, however few keys
// it was told to expect.
#include "physics/PairTable.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using engine::physics::PairKey;
using engine::physics::PairTable;

namespace {

/// An object id as the physics world builds it: generation above, slot below.
uint64_t PairTableId(uint32_t slot, uint32_t generation) {
    return (uint64_t(generation) << 32) | slot;
}

} // namespace

TEST(PairTableTest, FindsWhatItHoldsAndNothingElse) {
    struct Case {
        const char* name;
        int count;
        PairKey (*key)(int); // the i-th key; distinct for distinct i
    };
    const Case cases[] = {
        {"empty", 0,
         [](int i) {
             return PairKey{PairTableId(uint32_t(i), 1), PairTableId(uint32_t(i) + 1, 1)};
         }},
        {"crowd against one ball", 300,
         [](int i) {
             return PairKey{PairTableId(7, 1), PairTableId(100 + uint32_t(i), 1)};
         }},
        {"one slot, many generations", 200,
         [](int i) {
             return PairKey{PairTableId(3, 1), PairTableId(9, 1 + uint32_t(i))};
         }},
        {"sides swap their numbers", 150,
         [](int i) {
             return i % 2 ? PairKey{PairTableId(uint32_t(i / 2), 1), PairTableId(uint32_t(i / 2) + 500, 1)}
                          : PairKey{PairTableId(uint32_t(i / 2) + 500, 1), PairTableId(uint32_t(i / 2), 1)};
         }},
        {"slots apart by a power of two", 256,
         [](int i) {
             return PairKey{PairTableId(uint32_t(i) << 10, 1), PairTableId((uint32_t(i) << 10) + 1, 1)};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PairTable table;
        for (int round = 0; round < 3; ++round) {
            // Told to expect none, all or a few of the keys: the part in use grows as needed.
            const int expect[] = {0, c.count, c.count / 4};
            table.Clear(size_t(expect[round]));
            // Each round stores the keys at other places: nothing of the round before may show.
            for (int i = 0; i < c.count; ++i)
                EXPECT_EQ(table.Insert(c.key(i), uint32_t(i + round)), uint32_t(i + round));
            EXPECT_EQ(table.size(), size_t(c.count));
            EXPECT_LE(4 * table.size(), 3 * table.capacity());
            for (int i = 0; i < c.count; ++i) {
                EXPECT_EQ(table.Find(c.key(i)), i + round);
                // A key already there keeps its place.
                EXPECT_EQ(table.Insert(c.key(i), 99999), uint32_t(i + round));
            }
            EXPECT_EQ(table.size(), size_t(c.count));
            // Keys of the same shape that were not stored.
            for (int i = c.count; i < c.count + 50; ++i)
                EXPECT_EQ(table.Find(c.key(i)), -1);
            EXPECT_EQ(table.Find(PairKey{}), -1);
        }
        table.Clear();
        EXPECT_EQ(table.size(), 0u);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(table.Find(c.key(i)), -1);
    }
}

TEST(PairTableTest, ReservedRoomHoldsThatManyWithoutAllocating) {
    for (size_t count : {size_t(1), size_t(100), size_t(256), size_t(1000)}) {
        SCOPED_TRACE(count);
        PairTable table;
        table.Reserve(count);
        const size_t capacity = table.capacity();
        {
            // Expecting few, then growing into the reserved room as the keys come.
            support::CountAllocations allocations;
            for (size_t expected : {size_t(0), count})
                for (int round = 0; round < 2; ++round) {
                    table.Clear(expected);
                    for (size_t i = 0; i < count; ++i)
                        table.Insert(PairKey{PairTableId(uint32_t(i), 1), PairTableId(uint32_t(i) + 1, 2)},
                                     uint32_t(i));
                }
            EXPECT_EQ(allocations.count(), 0u);
        }
        EXPECT_EQ(table.capacity(), capacity);
        // Reserving less than it has keeps what it has.
        table.Reserve(count / 2);
        EXPECT_EQ(table.capacity(), capacity);
        EXPECT_EQ(table.Find(PairKey{PairTableId(uint32_t(count - 1), 1), PairTableId(uint32_t(count), 2)}),
                  int64_t(count - 1));
    }
}
