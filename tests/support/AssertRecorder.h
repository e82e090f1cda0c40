#pragma once
// While alive, engine asserts are recorded instead of stopping the program, and the call goes
// on past the check: a test sees both that a check fired and what the code does after it
// (what a build with the asserts off does without the report).
#include "core/Assert.h"

#include <string>

namespace support {

class AssertRecorder {
public:
    AssertRecorder() : _previous(engine::SetAssertHandler(&Record)) {
        _count = 0;
        _firstMessage.clear();
    }
    ~AssertRecorder() { engine::SetAssertHandler(_previous); }
    AssertRecorder(const AssertRecorder&) = delete;
    AssertRecorder& operator=(const AssertRecorder&) = delete;

    /// Checks that failed since this recorder was made.
    int count() const { return _count; }
    /// The message of the first of them.
    const std::string& firstMessage() const { return _firstMessage; }

private:
    static void Record(const char*, const char* message, const char*, int) {
        if (_count++ == 0) _firstMessage = message;
    }

    engine::AssertHandler _previous;
    static inline int _count = 0;
    static inline std::string _firstMessage;
};

} // namespace support
