#include "Ref.h"

#include <cstdio>

namespace engine::detail {

const char* DeadRefMessage(ObjectId id) {
    if (id == ObjectId{}) return "Ref: dereferenced a null handle; test it (if (ref)) or use get()";
    // One failure at a time reaches the handler; a buffer per thread keeps threads apart.
    thread_local char message[160];
    std::snprintf(message, sizeof message,
                  "Ref: dereferenced a handle to a destroyed object (slot %u, generation %u); "
                  "test it (if (ref)) or use get()",
                  static_cast<unsigned>(id.index), static_cast<unsigned>(id.generation));
    return message;
}

} // namespace engine::detail
