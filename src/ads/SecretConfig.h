#pragma once
// The ad SDK key, the three ad unit identifiers and the attribution API key. They are
// deployment settings, never written into the code: the base class answers the empty string
// for each (which switches the feature that needs it off); the SecretConfig the ad manager
// makes reads them from the deployment settings file and the environment.
//
// The settings file is "rollpaint.settings" in the folder the game starts in, `key = value`
// lines with the property names as keys (README.md). An environment variable that is set wins
// over the file: ROLLPAINT_AD_SDK_KEY, ROLLPAINT_INTERSTITIAL_AD_UNIT_ID,
// ROLLPAINT_REWARDED_AD_UNIT_ID, ROLLPAINT_BANNER_AD_UNIT_ID, ROLLPAINT_ATTRIBUTION_API_KEY.
// A malformed file is reported with its name and line, and none of its values is used. The
// values themselves are never logged.
#include "services/SettingsFile.h"

#include <filesystem>
#include <string>

namespace game {

namespace Secret {

class SecretConfig {
public:
    virtual ~SecretConfig() = default;
    virtual const std::string& sdkKey() const { return Empty(); }
    virtual const std::string& interstitialAdUnitId() const { return Empty(); }
    virtual const std::string& rewardedAdUnitId() const { return Empty(); }
    virtual const std::string& bannerAdUnitId() const { return Empty(); }
    virtual const std::string& attributionApiKey() const { return Empty(); }

protected:
    static const std::string& Empty();
};

} // namespace Secret

class SecretConfig : public Secret::SecretConfig {
public:
    static constexpr const char* DefaultFileName = "rollpaint.settings";

    /// Reads DefaultFileName in the working folder and the process environment.
    SecretConfig();
    /// Reads `file` (a missing one supplies nothing) and `environment`.
    SecretConfig(const std::filesystem::path& file, const engine::SettingLookup& environment);

    const std::string& sdkKey() const override { return _sdkKey; }
    const std::string& interstitialAdUnitId() const override { return _interstitialAdUnitId; }
    const std::string& rewardedAdUnitId() const override { return _rewardedAdUnitId; }
    const std::string& bannerAdUnitId() const override { return _bannerAdUnitId; }
    const std::string& attributionApiKey() const override { return _attributionApiKey; }

private:
    std::string _sdkKey;
    std::string _interstitialAdUnitId;
    std::string _rewardedAdUnitId;
    std::string _bannerAdUnitId;
    std::string _attributionApiKey;
};

} // namespace game
