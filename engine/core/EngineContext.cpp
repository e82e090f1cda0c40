#include "EngineContext.h"

#include <algorithm>

namespace engine {

namespace {
/// Every context alive, so that one that ends can pass its outer context on to those that
/// would hand back to it. Never freed: contexts may end during static destruction.
std::vector<EngineContext*>& Alive() {
    static auto* alive = new std::vector<EngineContext*>();
    return *alive;
}
} // namespace

ObjectRegistry::ObjectRegistry() {
    static uint32_t next = 0;
    serial = ++next;
}

EngineContext::EngineContext() : _outer(_current) {
    Alive().push_back(this);
}

EngineContext::~EngineContext() {
    ENGINE_ASSERT(liveObjectCount() == 0,
                  "an engine context is destroyed while objects registered in it still live: destroy their "
                  "scene first");
    auto& alive = Alive();
    alive.erase(std::find(alive.begin(), alive.end(), this));
    for (EngineContext* c : alive)
        if (c->_outer == this) c->_outer = _outer;
    if (_current == this) _current = _outer;
}

EngineContext* EngineContext::MakeCurrent(EngineContext* context) {
    EngineContext* was = _current;
    _current = context;
    return was;
}

EngineContext& EngineContext::Spare() {
    // Never freed: objects registered in it may outlive static destruction and still
    // unregister safely.
    static auto* context = new EngineContext();
    return *context;
}

} // namespace engine
