#include "services/LogEscape.h"

namespace engine {

namespace {
const char* const LogEscapeHex = "0123456789abcdef";
}

std::string EscapeForLog(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += LogEscapeHex[c >> 4];
            out += LogEscapeHex[c & 0xf];
        } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            const auto code = static_cast<unsigned char>(text[++i]);
            out += "\\u00";
            out += LogEscapeHex[code >> 4];
            out += LogEscapeHex[code & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace engine
