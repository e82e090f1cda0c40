#pragma once
// Keys and identifiers never reach a log line or the screen in the clear: this is the form
// they take there.
#include <string>

namespace engine {

/// "(none)" for an empty value; "****" and the last four characters (escaped, EscapeForLog)
/// for a value of twelve characters or more; "****" alone for anything shorter.
std::string MaskSecret(const std::string& value);

} // namespace engine
