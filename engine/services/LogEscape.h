#pragma once
// Outside text (a deployment setting, an environment value, a path) on its way into a log line
// or onto the screen: control characters are written as escapes, so a value can never end the
// line it is shown in and forge the next, nor drive the terminal.
#include <string>
#include <string_view>

namespace engine {

/// `text` with a backslash as "\\", newline, carriage return and tab as "\n", "\r" and "\t",
/// every other control byte (below 0x20, and 0x7f) as "\xHH", and the C1 controls in UTF-8
/// (U+0080 to U+009F) as "\u00HH". Everything else, other UTF-8 included, is kept as it is.
std::string EscapeForLog(std::string_view text);

} // namespace engine
