#include "EngineContext.h"

namespace engine {

ObjectRegistry::ObjectRegistry() {
    static uint32_t next = 0;
    serial = ++next;
}

EngineContext::~EngineContext() {
    if (_current == this) _current = nullptr;
}

EngineContext* EngineContext::MakeCurrent(EngineContext* context) {
    EngineContext* was = _current;
    _current = context;
    return was;
}

EngineContext& EngineContext::Default() {
    // Never freed: objects that outlive static destruction still unregister safely.
    static auto* context = new EngineContext();
    return *context;
}

} // namespace engine
