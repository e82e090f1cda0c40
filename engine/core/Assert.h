#pragma once
// The engine's one check for programmer errors: a broken contract at an API entry (a handle
// to nothing, a component registered twice, no engine context current), never bad content,
// which is logged and survived. ENGINE_ASSERT(condition, message) names the failed condition,
// the message, the file and the line, then stops the program; a test may install its own
// handler. Checks are compiled in when ROLLPAINT_ASSERTS is 1: the build sets it (on in debug
// and in the optimised `checked` preset, off in `release`); without it they follow NDEBUG.
// A disabled check does not evaluate its condition.

#ifndef ROLLPAINT_ASSERTS
#ifdef NDEBUG
#define ROLLPAINT_ASSERTS 0
#else
#define ROLLPAINT_ASSERTS 1
#endif
#endif

namespace engine {

/// Called with what failed. The default handler writes "[Assert] file:line: message
/// (condition)" to stderr and aborts. A handler that returns lets the caller go on past the
/// check (a test handler usually throws instead).
using AssertHandler = void (*)(const char* condition, const char* message, const char* file, int line);

/// Installs a handler and returns the previous one; nullptr restores the default.
AssertHandler SetAssertHandler(AssertHandler handler);

/// True when this build compiles the checks in.
constexpr bool AssertsEnabled = ROLLPAINT_ASSERTS != 0;

void AssertFailed(const char* condition, const char* message, const char* file, int line);

} // namespace engine

#if ROLLPAINT_ASSERTS
#define ENGINE_ASSERT(condition, message)                                                                    \
    (static_cast<bool>(condition) ? (void)0 : ::engine::AssertFailed(#condition, message, __FILE__, __LINE__))
#else
#define ENGINE_ASSERT(condition, message) ((void)sizeof(static_cast<bool>(condition)))
#endif
