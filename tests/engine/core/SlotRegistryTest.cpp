#include "core/SlotRegistry.h"
#include "core/Assert.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

using engine::SlotHandle;
using engine::SlotRegistry;

namespace {

/// A registered thing as a system keeps one: its handle lives with it.
struct Item {
    int id = 0;
    SlotHandle handle;
};

std::vector<int> Ids(const SlotRegistry<Item*>& r) {
    std::vector<int> ids;
    for (const Item* i : r)
        ids.push_back(i->id);
    return ids;
}

/// Every registered item is reachable from its own handle, and the handles of the others are
/// not.
void ExpectReachable(SlotRegistry<Item*>& r, std::vector<Item>& all, const std::vector<int>& registered) {
    for (Item& i : all) {
        bool in = std::find(registered.begin(), registered.end(), i.id) != registered.end();
        ASSERT_EQ(r.Contains(i.handle), in) << "item " << i.id;
        if (in) {
            EXPECT_EQ(r.Get(i.handle), &i) << "item " << i.id;
        }
    }
    std::vector<int> ids = Ids(r), want = registered;
    std::sort(ids.begin(), ids.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(ids, want);
    EXPECT_EQ(r.size(), registered.size());
}

} // namespace

TEST(SlotRegistry, HandleGoesStaleWhenItsSlotIsReused) {
    SlotRegistry<Item*> r;
    Item a{1, {}}, b{2, {}};
    r.Add(a.handle, &a);
    SlotHandle kept = a.handle;
    r.Remove(a.handle);
    EXPECT_FALSE(a.handle.IsSet());
    r.Add(b.handle, &b);
    EXPECT_EQ(b.handle.slot, kept.slot) << "the freed slot is reused";
    EXPECT_FALSE(r.Contains(kept));
    EXPECT_TRUE(r.Contains(b.handle));
    EXPECT_EQ(r.Get(b.handle), &b);
}

TEST(SlotRegistry, SwapRemoveKeepsTheOthersReachable) {
    // Removing from the front, the middle and the back moves a different item each time.
    struct Case {
        const char* name;
        std::vector<int> removed;
    };
    const Case cases[] = {
        {"first", {0}},
        {"middle", {2}},
        {"last", {4}},
        {"all in order", {0, 1, 2, 3, 4}},
        {"back to front", {4, 3, 2, 1, 0}},
        {"alternate", {1, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Item> all(5);
        SlotRegistry<Item*> r;
        std::vector<int> registered;
        for (int i = 0; i < 5; ++i) {
            all[size_t(i)].id = i;
            r.Add(all[size_t(i)].handle, &all[size_t(i)]);
            registered.push_back(i);
        }
        for (int gone : c.removed) {
            r.Remove(all[size_t(gone)].handle);
            registered.erase(std::find(registered.begin(), registered.end(), gone));
            ExpectReachable(r, all, registered);
        }
        // Back in again: new slots or reused ones, every handle still finds its own item.
        for (int back : c.removed) {
            r.Add(all[size_t(back)].handle, &all[size_t(back)]);
            registered.push_back(back);
        }
        ExpectReachable(r, all, registered);
    }
}

TEST(SlotRegistry, WalkVisitsWhatIsRegisteredWhenItsTurnComes) {
    // A visited item disables another (its hook removes it) or enables one: the removed one is
    // not visited after its removal, the added one is visited in the same walk, and afterwards
    // the items are dense again with every handle reachable.
    std::vector<Item> all(6);
    for (int i = 0; i < 6; ++i)
        all[size_t(i)].id = i;
    SlotRegistry<Item*> r;
    for (int i = 0; i < 5; ++i)
        r.Add(all[size_t(i)].handle, &all[size_t(i)]);
    std::vector<int> visited;
    r.ForEach([&](Item* item) {
        visited.push_back(item->id);
        if (item->id == 1) {
            r.Remove(all[1].handle); // itself
            r.Remove(all[3].handle); // one not visited yet
            r.Remove(all[0].handle); // one visited already
            r.Remove(all[4].handle); // the last one: holes meet when they are closed
            r.Add(all[5].handle, &all[5]);
        }
    });
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 5}));
    EXPECT_EQ(r.items().size(), 2u) << "holes closed when the walk ends";
    ExpectReachable(r, all, {2, 5});
}

TEST(SlotRegistry, NestedWalkClosesHolesOnlyAtTheEnd) {
    std::vector<Item> all(4);
    SlotRegistry<Item*> r;
    for (int i = 0; i < 4; ++i) {
        all[size_t(i)].id = i;
        r.Add(all[size_t(i)].handle, &all[size_t(i)]);
    }
    std::vector<int> outer;
    r.ForEach([&](Item* item) {
        outer.push_back(item->id);
        if (item->id == 0)
            r.ForEach([&](Item* inner) {
                if (inner->id == 2) r.Remove(all[2].handle);
            });
        EXPECT_TRUE(r.walking());
    });
    EXPECT_EQ(outer, (std::vector<int>{0, 1, 3}));
    EXPECT_FALSE(r.walking());
    ExpectReachable(r, all, {0, 1, 3});
}

TEST(SlotRegistry, NothingAllocatesOnceReserved) {
    std::vector<Item> all(32);
    SlotRegistry<Item*> r;
    for (size_t k = 0; k < all.size(); ++k)
        all[k].id = int(k);
    r.Reserve(all.size());
    support::CountAllocations count;
    for (int round = 0; round < 3; ++round) {
        for (Item& i : all)
            r.Add(i.handle, &i);
        r.ForEach([&](Item* item) {
            if (item->id % 2 == 0) r.Remove(item->handle);
        });
        for (size_t k = 0; k < all.size(); ++k)
            if (all[k].handle.IsSet()) r.Remove(all[k].handle);
    }
    EXPECT_EQ(count.count(), 0u);
}

TEST(SlotRegistry, SwapPlacesKeepsHandles) {
    std::vector<Item> all(3);
    SlotRegistry<Item*> r;
    for (int i = 0; i < 3; ++i) {
        all[size_t(i)].id = i;
        r.Add(all[size_t(i)].handle, &all[size_t(i)]);
    }
    r.SwapPlaces(0, 2);
    EXPECT_EQ(Ids(r), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(r.IndexOf(all[2].handle), 0u);
    r.Remove(all[1].handle);
    ExpectReachable(r, all, {0, 2});
}

namespace {
struct AssertFired : std::runtime_error {
    using std::runtime_error::runtime_error;
};
void Throw(const char*, const char* message, const char*, int) {
    throw AssertFired(message);
}
} // namespace

TEST(SlotRegistry, MisuseStopsAtTheEntry) {
    if (!engine::AssertsEnabled) GTEST_SKIP() << "this build compiles the checks out";
    engine::AssertHandler previous = engine::SetAssertHandler(&Throw);
    SlotRegistry<Item*> r;
    Item a{1, {}}, b{2, {}};
    r.Add(a.handle, &a);
    EXPECT_THROW(r.Add(a.handle, &a), AssertFired) << "registered twice";
    EXPECT_THROW(r.Remove(b.handle), AssertFired) << "never registered";
    SlotHandle stale = a.handle;
    r.Remove(a.handle);
    r.Add(b.handle, &b);
    EXPECT_THROW(r.Remove(stale), AssertFired) << "stale, its slot reused";
    EXPECT_THROW(r.Get(stale), AssertFired) << "stale, its slot reused";
    EXPECT_EQ(r.size(), 1u) << "the refused calls changed nothing";
    EXPECT_EQ(r.Get(b.handle), &b);
    engine::SetAssertHandler(previous);
}
