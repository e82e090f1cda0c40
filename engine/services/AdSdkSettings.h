#pragma once
// How the ad mediation stand-in behaves: how long its answers take and how often a load finds
// an ad. Read from the environment when the SDK starts (ROLLPAINT_AD_LATENCY in seconds,
// ROLLPAINT_AD_FILL_RATE from 0 to 1); a bad value is reported and the default used.
#include "services/SettingsFile.h"

namespace engine {

struct AdSdkSettings {
    static constexpr float DefaultLatency = 1.0f;
    static constexpr float DefaultFillRate = 0.9f;
    static constexpr float MaxLatency = 600.0f;
    static constexpr const char* LatencyVariable = "ROLLPAINT_AD_LATENCY";
    static constexpr const char* FillRateVariable = "ROLLPAINT_AD_FILL_RATE";

    /// Seconds of real time from a request (initialise, load) to its event; 0 answers in the
    /// next frame.
    float latency = DefaultLatency;
    /// The share of loads that find an ad, 0..1; the others fail with "no fill".
    float fillRate = DefaultFillRate;

    /// These settings with every bad value (not finite, latency outside 0..MaxLatency, fill
    /// rate outside 0..1) replaced by its default, each reported as an error.
    AdSdkSettings Checked() const;
    /// The settings `lookup` names (unset ones keep their defaults); a value that is not a
    /// number in range is reported as an error naming the variable, and the default used.
    static AdSdkSettings From(const SettingLookup& lookup);
};

} // namespace engine
