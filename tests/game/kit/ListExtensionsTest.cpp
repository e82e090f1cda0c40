#include "support/GameTest.h"

#include "Extensions/SceneObjectExtensions.h"
#include "game/ListExtensions.h"

#include <string>

using namespace game;

namespace {
std::string Join(const std::vector<char>& v) {
    return std::string(v.begin(), v.end());
}
// Without `n` the permutations use all elements. Each is joined into a string so that whole lists
// can be compared at once.
std::vector<std::string> Perms(Sequence<char> s, std::optional<int> n = std::nullopt) {
    std::vector<std::string> out;
    for (const auto& p : Perm(s, n))
        out.push_back(Join(p));
    return out;
}
} // namespace

TEST(ListExtensionsTest, SplitIntoChunks) {
    std::vector<std::vector<int>> chunks = Split(Sequence<int>{1, 2, 3, 4, 5, 6, 7}, 3).ToVector();
    EXPECT_EQ(chunks, (std::vector<std::vector<int>>{{1, 2, 3}, {4, 5, 6}, {7}}));
    // An empty input gives no chunks at all, not one empty chunk.
    EXPECT_TRUE(Split(Sequence<int>{}, 3).ToVector().empty());
}

TEST(ListExtensionsTest, PermutationsByPosition) {
    Sequence<char> abc{'a', 'b', 'c'};
    EXPECT_EQ(Perms(abc), (std::vector<std::string>{"abc", "acb", "bac", "bca", "cab", "cba"}));
    EXPECT_EQ(Perms(abc, 2), (std::vector<std::string>{"ab", "ac", "ba", "bc", "ca", "cb"}));
    // Length 0 has exactly one permutation, the empty one. A length above the input's size or
    // below zero has none.
    EXPECT_EQ(Perms(abc, 0), (std::vector<std::string>{""}));
    EXPECT_TRUE(Perms(abc, 4).empty());
    EXPECT_TRUE(Perms(abc, -1).empty());
    // Elements are told apart by position and not by value, so two equal ones still give 2! = 2
    // results.
    EXPECT_EQ(Perms({'a', 'a'}), (std::vector<std::string>{"aa", "aa"}));
}

TEST(ListExtensionsTest, ZipPairIsAsLongAsTheShorter) {
    auto pairs = ZipPair(Sequence<int>{1, 2, 3}, Sequence<std::string>{"a", "b", "c", "d", "e"}).ToVector();
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[2], (std::pair<int, std::string>(3, "c")));
}

namespace {
/// `count` numbers that write the order of their pulls into `log` (`tag` and the index).
Sequence<int> Logged(int count, char tag, std::string* log) {
    return Sequence<int>([=] {
        // The values are passed as parameters because a coroutine copies those into its own frame.
        // Captures would stay in this temporary lambda, which is gone before the first pull. `out`
        // is still a pointer, so the string has to outlive the sequence.
        return [](int n, char t, std::string* out) -> Generator<int> {
            for (int i = 0; i < n; ++i) {
                *out += t;
                *out += static_cast<char>('0' + i);
                co_yield i;
            }
        }(count, tag, log);
    });
}
} // namespace

TEST(ListExtensionsTest, ZipPairPullsSelfFirstAndNothingPastTheShorter) {
    // With 4 and 2 elements, self gives s2 before other turns out to be finished, so that element
    // is pulled and dropped. With 2 and 4, self ends first and other is not asked again. An
    // element is logged only when produced, so a pull that finds the end leaves no trace.
    const struct {
        int selfCount, otherCount;
        const char* pulls; // s: self, o: other, in order
        size_t pairs;
    } cases[] = {
        {2, 4, "s0o0s1o1", 2}, // self shorter: other is not pulled a third time
        {4, 2, "s0o0s1o1s2", 2}, {3, 3, "s0o0s1o1s2o2", 3},
        {0, 3, "", 0}, // an empty self leaves other untouched
        {3, 0, "s0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.selfCount) + " with " + std::to_string(c.otherCount));
        std::string pulls;
        // ToVector finishes both inputs' logging before `pulls` is read.
        auto pairs = ZipPair(Logged(c.selfCount, 's', &pulls), Logged(c.otherCount, 'o', &pulls)).ToVector();
        EXPECT_EQ(pulls, c.pulls);
        EXPECT_EQ(pairs.size(), c.pairs);
    }
}

TEST(ListExtensionsTest, ResultsAreLazyAndRerunOnEachIteration) {
    int produced = 0;
    Sequence<int> counting([&produced]() -> Generator<int> {
        return [](int* n) -> Generator<int> {
            for (int i = 0; i < 4; ++i) {
                ++*n;
                co_yield i;
            }
        }(&produced);
    });
    auto chunks = Split(counting, 2);
    // Building the chunks pulls nothing; the input runs only when the result is iterated.
    EXPECT_EQ(produced, 0);
    EXPECT_EQ(chunks.ToVector().size(), 2u);
    EXPECT_EQ(chunks.ToVector().size(), 2u);
    // Each ToVector ran the input of 4 elements from its start: 2 * 4 = 8.
    EXPECT_EQ(produced, 8);
    // Abandoning an iteration early stops pulling from the input.
    produced = 0;
    for (const auto& pair : ZipPair(counting, counting)) {
        (void)pair;
        break;
    }
    // The same sequence on both sides is run as two separate iterations. One pair takes one
    // element from each, and the break comes before a third is pulled.
    EXPECT_EQ(produced, 2);
}

TEST(ListExtensionsTest, RandomPick) {
    engine::Random::InitState(7);
    const auto before = engine::Random::drawCount();
    EXPECT_EQ(game::Random(std::vector<int>{}), 0);
    EXPECT_EQ(game::Random(std::vector<std::string>{}), "");
    EXPECT_EQ(engine::Random::drawCount(), before);
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 300; ++i)
        ++seen[static_cast<size_t>(game::Random(std::vector<int>{0, 1, 2}))];
    for (int count : seen)
        EXPECT_GT(count, 60);
}

class TryGetComponentTest : public GameTest {};

TEST_F(TryGetComponentTest, ReportsWhetherFound) {
    struct Marker : engine::Component {};
    auto* obj = Create("obj");
    // The pointer is only compared, never dereferenced, before the lookup sets it. Starting from
    // null would hide a lookup that leaves it untouched.
    Marker* found = reinterpret_cast<Marker*>(obj); // must be overwritten with nullptr
    EXPECT_FALSE(TryGetComponent(*obj, found));
    EXPECT_EQ(found, nullptr);
    auto* m = obj->AddComponent<Marker>();
    EXPECT_TRUE(TryGetComponent(*obj, found));
    EXPECT_EQ(found, m);
}
