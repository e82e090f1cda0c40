#pragma once
// An object kept inside its owner's memory rather than in an allocation of its own, made and
// dropped at will: a pointer-like handle without the pointer. The physics entries hold their
// Bullet objects this way, so that an entry and the object it drives share cache lines and a
// walk over the entries walks the objects with them. The object's address stays put while it
// lives (Bullet keeps pointers to it), so the holder can be neither copied nor moved.
#include <new>
#include <utility>

namespace engine::physics {

template <class T> class InPlace {
public:
    InPlace() = default;
    InPlace(const InPlace&) = delete;
    InPlace& operator=(const InPlace&) = delete;
    ~InPlace() { reset(); }

    template <class... Args> T& emplace(Args&&... args) {
        reset();
        _object = ::new (static_cast<void*>(_storage)) T(std::forward<Args>(args)...);
        return *_object;
    }
    void reset() {
        if (!_object) return;
        _object->~T();
        _object = nullptr;
    }

    T* get() const { return _object; }
    T& operator*() const { return *_object; }
    T* operator->() const { return _object; }
    explicit operator bool() const { return _object != nullptr; }
    /// The object, for a caller that knows it lives: reads no pointer (the owner's hot loops
    /// then touch only the object's own lines).
    T& value() { return *std::launder(reinterpret_cast<T*>(_storage)); }

private:
    // The storage first, so that the owner decides where the object's lines fall.
    alignas(T) unsigned char _storage[sizeof(T)];
    T* _object = nullptr;
};

} // namespace engine::physics
