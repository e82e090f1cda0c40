#pragma once
#include "Object.h"

#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace engine {

namespace detail {
/// A debug build stops here when a handle to nothing is dereferenced: that is a programmer
/// error, and failing at the dereference names it better than the crash that would follow.
[[noreturn]] inline void RefDereferenceFailed(ObjectId id) {
    if (id == ObjectId{})
        std::fputs("Ref: dereferenced a null handle; test it (if (ref)) or use get()\n", stderr);
    else
        std::fprintf(stderr,
                     "Ref: dereferenced a handle to a destroyed object (slot %u, generation %u); "
                     "test it (if (ref)) or use get()\n",
                     static_cast<unsigned>(id.index), static_cast<unsigned>(id.generation));
    std::abort();
}
} // namespace detail

/// Non-owning handle to a scene object or component that knows when its target has been
/// destroyed: `if (ref)` is false afterwards and get() returns nullptr. Dereferencing (-> and *)
/// requires a live target; debug builds stop with a message otherwise.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _id(target && !target->IsDestroyed() ? target->id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const {
        Object* o = Object::Resolve(_id);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Live(); }
    T& operator*() const { return *Live(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    ObjectId id() const { return _id; }

private:
    T* Live() const {
        T* target = get();
#ifndef NDEBUG
        if (!target) detail::RefDereferenceFailed(_id);
#endif
        return target;
    }

    ObjectId _id;
};

} // namespace engine
