#include "services/AdSdkSettings.h"

#include "core/Log.h"
#include "services/LogEscape.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>

namespace engine {

namespace {
bool LatencyOk(float v) {
    return std::isfinite(v) && v >= 0.0f && v <= AdSdkSettings::MaxLatency;
}
bool FillRateOk(float v) {
    return std::isfinite(v) && v >= 0.0f && v <= 1.0f;
}
std::optional<float> ParseFloat(const std::string& text) {
    // strtof, not from_chars: the web build's library has no floating-point from_chars.
    if (text.empty() || text.size() > 32 || std::isspace(static_cast<unsigned char>(text.front())))
        return std::nullopt;
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return v;
}
/// Outside text as an error shows it: at most 32 characters, escaped.
std::string Shown(const std::string& text) {
    return text.size() > 32 ? EscapeForLog(std::string_view(text).substr(0, 32)) + "..." : EscapeForLog(text);
}
} // namespace

AdSdkSettings AdSdkSettings::Checked() const {
    // Works on a copy, so the settings it is called on stay unchanged.
    AdSdkSettings s = *this;
    if (!LatencyOk(s.latency)) {
        Log::Error(fmt::format("[AdSdk] latency {} is not a number of seconds from 0 to {}; using {}",
                               s.latency, MaxLatency, DefaultLatency));
        s.latency = DefaultLatency;
    }
    if (!FillRateOk(s.fillRate)) {
        Log::Error(fmt::format("[AdSdk] fill rate {} is not a number from 0 to 1; using {}", s.fillRate,
                               DefaultFillRate));
        s.fillRate = DefaultFillRate;
    }
    return s;
}

AdSdkSettings AdSdkSettings::From(const SettingLookup& lookup) {
    AdSdkSettings s;
    // An unset variable keeps its default silently; text that is present but unusable is reported.
    if (auto text = lookup(LatencyVariable)) {
        auto v = ParseFloat(*text);
        // The parse result is tested first, because an empty optional must not be dereferenced.
        if (v && LatencyOk(*v))
            s.latency = *v;
        else
            Log::Error(fmt::format("[AdSdk] {}: \"{}\" is not a number of seconds from 0 to {}; using {}",
                                   LatencyVariable, Shown(*text), MaxLatency, DefaultLatency));
    }
    if (auto text = lookup(FillRateVariable)) {
        auto v = ParseFloat(*text);
        if (v && FillRateOk(*v))
            s.fillRate = *v;
        else
            Log::Error(fmt::format("[AdSdk] {}: \"{}\" is not a number from 0 to 1; using {}",
                                   FillRateVariable, Shown(*text), DefaultFillRate));
    }
    return s;
}

} // namespace engine
