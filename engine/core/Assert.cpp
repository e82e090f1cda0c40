#include "Assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

void DefaultHandler(const char* condition, const char* message, const char* file, int line) {
    std::fprintf(stderr, "[Assert] %s:%d: %s (%s)\n", file, line, message, condition);
    std::fflush(stderr);
    std::abort();
}

std::atomic<AssertHandler> g_handler{&DefaultHandler};

} // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    return g_handler.exchange(handler ? handler : &DefaultHandler);
}

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
    g_handler.load()(condition, message, file, line);
}

} // namespace engine
