#include "services/SecretMask.h"

#include "services/LogEscape.h"

namespace engine {

std::string MaskSecret(const std::string& value) {
    if (value.empty()) return "(none)";
    if (value.size() < 12) return "****";
    return "****" + EscapeForLog(std::string_view(value).substr(value.size() - 4));
}

} // namespace engine
