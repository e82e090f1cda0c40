#include "FieldRange.h"

#include <cfloat>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

namespace {
std::string Number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
} // namespace

std::string FieldRange::Describe() const {
    return Number(min) + ".." + Number(max);
}

bool ReadContentFloat(const nlohmann::json& j, float& out) {
    double d = j.get<double>();
    // Narrowing a double beyond the float range is undefined: test it as a double first.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return false;
    out = static_cast<float>(d);
    return std::isfinite(out) && std::fabs(out) <= MaxContentMagnitude;
}

bool CheckRange(const nlohmann::json& j, const FieldRange& range, std::string& err) {
    if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i)
            if (!CheckRange(j[i], range, err)) {
                // Each level puts its index in front as the recursion returns, so a bad number at
                // j[1][2] is reported as "[1]: [2]: ...".
                err = "[" + std::to_string(i) + "]: " + err;
                return false;
            }
        return true;
    }
    if (!j.is_number()) return true;
    float v = 0.0f;
    if (!ReadContentFloat(j, v) || !range.Contains(v)) {
        err = j.dump() + " is out of range " + range.Describe();
        return false;
    }
    return true;
}

} // namespace engine
