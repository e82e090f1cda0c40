#pragma once
// A fresh engine context, current while it lives, for code that runs the engine without an
// Application: a benchmark or a tool that builds a bare scene, a test harness. Scopes nest:
// the context current before comes back when the scope ends (EngineContext hands back on its
// own end). Whatever was built in it (a scene) must be gone first.
#include "EngineContext.h"

namespace engine {

class ScopedContext {
public:
    ScopedContext() { EngineContext::MakeCurrent(&_context); }
    ScopedContext(const ScopedContext&) = delete;
    ScopedContext& operator=(const ScopedContext&) = delete;

    EngineContext& context() { return _context; }

private:
    EngineContext _context;
};

} // namespace engine
