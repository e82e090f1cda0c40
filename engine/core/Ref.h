#pragma once
#include "Assert.h"
#include "Object.h"

#include <type_traits>

namespace engine {

namespace detail {
/// The message of a failed dereference: a null handle, or one whose object was destroyed (with
/// its slot and generation, to tell which). Only called once the check has failed.
const char* DeadRefMessage(ObjectId id);
} // namespace detail

/// Non-owning handle to a scene object or component that knows when its target has been
/// destroyed: `if (ref)` is false afterwards and get() returns nullptr. Dereferencing (-> and *)
/// requires a live target; with the engine asserts on, a dead one stops with a message.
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
        ENGINE_ASSERT(target != nullptr, detail::DeadRefMessage(_id));
        return target;
    }

    ObjectId _id;
};

} // namespace engine
