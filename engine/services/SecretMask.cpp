/*
 * Masks a secret for display, revealing at most its last four characters.
 */
#include "services/SecretMask.h"

namespace engine {

std::string MaskSecret(const std::string& value) {
    if (value.empty()) return "(none)";
    // Eleven characters show nothing; twelve show four and hide eight.
    if (value.size() < 12) return "****";
    return "****" + value.substr(value.size() - 4);
}

} // namespace engine
