#pragma once
#include "Object.h"

#include <type_traits>

namespace engine {

/// Non-owning handle to a scene object or component that knows when its target has been
/// destroyed: `if (ref)` is false afterwards and get() returns nullptr.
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
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    ObjectId id() const { return _id; }

private:
    ObjectId _id;
};

} // namespace engine
