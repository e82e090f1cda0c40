#pragma once
// Lazy sequences: nothing is computed until iterated, and every iteration runs the producing
// coroutine again from the start. Producers are coroutine functions taking their inputs by
// value (a capturing lambda that is itself a coroutine would dangle).
#include "routines/Coroutine.h"

#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace game {

template <class T> class Generator {
public:
    struct promise_type {
        std::optional<T> value;
        std::exception_ptr error;
        Generator get_return_object() { return Generator(Handle::from_promise(*this)); }
        engine::coro::suspend_always initial_suspend() noexcept { return {}; }
        engine::coro::suspend_always final_suspend() noexcept { return {}; }
        engine::coro::suspend_always yield_value(T v) {
            value = std::move(v);
            return {};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = engine::coro::coroutine_handle<promise_type>;

    explicit Generator(Handle h) : _h(h) {}
    Generator(Generator&& o) noexcept : _h(o._h) { o._h = nullptr; }
    Generator(const Generator&) = delete;
    ~Generator() {
        if (_h) _h.destroy();
    }

    /// Advances; false once the producer has finished.
    bool Next() {
        if (!_h || _h.done()) return false;
        _h.resume();
        if (_h.promise().error) std::rethrow_exception(_h.promise().error);
        return !_h.done();
    }
    const T& Current() const { return *_h.promise().value; }

private:
    Handle _h;
};

template <class T> class Sequence {
public:
    using value_type = T;
    Sequence() : _make([] { return Empty(); }) {}
    explicit Sequence(std::function<Generator<T>()> make) : _make(std::move(make)) {}
    /// A sequence over a copy of the elements.
    Sequence(std::vector<T> items)
        : _make([items = std::make_shared<const std::vector<T>>(std::move(items))] { return Over(items); }) {}
    Sequence(std::initializer_list<T> items) : Sequence(std::vector<T>(items)) {}

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        iterator() = default;
        explicit iterator(std::shared_ptr<Generator<T>> g) : _g(std::move(g)) { Advance(); }
        const T& operator*() const { return _g->Current(); }
        const T* operator->() const { return &_g->Current(); }
        iterator& operator++() {
            Advance();
            return *this;
        }
        void operator++(int) { Advance(); }
        bool operator==(const iterator& o) const { return !_g && !o._g; }

    private:
        void Advance() {
            if (_g && !_g->Next()) _g.reset(); // releases the producer and what it opened
        }
        std::shared_ptr<Generator<T>> _g;
    };

    /// Starts a fresh run of the producer.
    iterator begin() const { return iterator(std::make_shared<Generator<T>>(_make())); }
    iterator end() const { return iterator(); }
    /// Runs the sequence once into a vector.
    std::vector<T> ToVector() const {
        std::vector<T> out;
        for (const T& v : *this)
            out.push_back(v);
        return out;
    }

private:
    static Generator<T> Empty() { co_return; }
    static Generator<T> Over(std::shared_ptr<const std::vector<T>> items) {
        for (const T& v : *items)
            co_yield v;
    }
    std::function<Generator<T>()> _make;
};

} // namespace game
