#pragma once
// Sequence operations: chunking, permutations, random pick, pairing. Results are lazy.
#include "core/Random.h"
#include "game/Sequence.h"

#include <utility>
#include <vector>

namespace game {

namespace detail {
template <class T> Generator<std::vector<T>> SplitGen(Sequence<T> self, int size) {
    std::vector<T> chunk;
    for (const T& v : self) {
        chunk.push_back(v);
        if (static_cast<int>(chunk.size()) == size) {
            co_yield chunk;
            chunk.clear();
        }
    }
    if (!chunk.empty()) co_yield chunk;
}

template <class T> Generator<std::vector<T>> PermGen(std::vector<T> items, int elementNum) {
    if (elementNum == 0) {
        co_yield std::vector<T>{};
        co_return;
    }
    if (elementNum < 0 || elementNum > static_cast<int>(items.size())) co_return;
    for (size_t i = 0; i < items.size(); ++i) {
        std::vector<T> rest;
        for (size_t k = 0; k < items.size(); ++k)
            if (k != i) rest.push_back(items[k]); // by position: equal values stay distinct
        auto tails = PermGen(rest, elementNum - 1);
        while (tails.Next()) {
            const auto& tail = tails.Current();
            std::vector<T> p;
            p.reserve(tail.size() + 1);
            p.push_back(items[i]);
            for (const T& t : tail)
                p.push_back(t);
            co_yield p;
        }
    }
}

// Pulls `self` first and stops as soon as either input has ended, so neither is pulled past
// the last pair.
template <class T1, class T2> Generator<std::pair<T1, T2>> ZipGen(Sequence<T1> self, Sequence<T2> other) {
    auto s = self.begin();
    if (s == self.end()) co_return;
    auto o = other.begin();
    while (o != other.end()) {
        co_yield std::pair<T1, T2>(*s, *o);
        ++s;
        if (s == self.end()) co_return;
        ++o;
    }
}
} // namespace detail

/// Consecutive chunks of `size` elements; the last holds the remainder. `size` must be positive.
template <class T> Sequence<std::vector<T>> Split(Sequence<T> self, int size) {
    return Sequence<std::vector<T>>([self, size] { return detail::SplitGen<T>(self, size); });
}

/// Every ordered selection of `elementNum` elements (all of them when absent), by position, in
/// lexicographic order of positions. More than there are, or a negative count, gives nothing.
template <class T>
Sequence<std::vector<T>> Perm(Sequence<T> self, std::optional<int> elementNum = std::nullopt) {
    return Sequence<std::vector<T>>([self, elementNum] {
        std::vector<T> items = self.ToVector();
        return detail::PermGen<T>(items, elementNum.value_or(static_cast<int>(items.size())));
    });
}

/// A uniformly drawn element, or T{} for an empty list (drawing nothing).
template <class T> T Random(const std::vector<T>& self) {
    if (self.empty()) return T{};
    return self[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(self.size()) - 1))];
}

/// Pairs of elements at the same position, as long as the shorter input.
template <class T1, class T2> Sequence<std::pair<T1, T2>> ZipPair(Sequence<T1> self, Sequence<T2> other) {
    return Sequence<std::pair<T1, T2>>([self, other] { return detail::ZipGen<T1, T2>(self, other); });
}

} // namespace game
