#pragma once
// Base of everything a generational handle can point at (scene objects and components).
// Handles resolve through the current EngineContext's registry.
#include <cstdint>

namespace engine {

struct ObjectRegistry;

/// Slot index plus generation, and the registry (one per run) that gave them out, so a
/// handle kept from an earlier run never resolves to an object of this one. Generation 0 is
/// the null handle.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    uint32_t registry = 0;
    constexpr bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return _id; }
    /// True once Destroy has taken effect; the memory may still be live until the frame ends.
    bool IsDestroyed() const { return _destroyed; }

    /// The live object behind a handle, or nullptr when it has been destroyed.
    static Object* Resolve(ObjectId id);

protected:
    /// Makes every handle to this object report null from now on.
    void MarkDestroyed();

private:
    ObjectRegistry* _registry; // the registry that gave out the id
    ObjectId _id;
    bool _destroyed = false;
};

} // namespace engine
