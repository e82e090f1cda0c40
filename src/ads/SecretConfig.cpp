#include "ads/SecretConfig.h"

#include "core/Log.h"
#include "services/LogEscape.h"

namespace game {

// A function-local static, so the returned reference stays valid after the call.
const std::string& Secret::SecretConfig::Empty() {
    static const std::string empty;
    return empty;
}

namespace {
struct Setting {
    const char* key;
    const char* variable;
    // A pointer to member lets one loop write whichever string the row names.
    std::string SecretConfig::*value;
};
} // namespace

SecretConfig::SecretConfig() : SecretConfig(DefaultFileName, engine::EnvironmentLookup()) {}

SecretConfig::SecretConfig(const std::filesystem::path& file, const engine::SettingLookup& environment) {
    // Each value's key in the file and its environment variable; the variable wins.
    const Setting settings[] = {
        {"sdkKey", "ROLLPAINT_AD_SDK_KEY", &SecretConfig::_sdkKey},
        {"interstitialAdUnitId", "ROLLPAINT_INTERSTITIAL_AD_UNIT_ID", &SecretConfig::_interstitialAdUnitId},
        {"rewardedAdUnitId", "ROLLPAINT_REWARDED_AD_UNIT_ID", &SecretConfig::_rewardedAdUnitId},
        {"bannerAdUnitId", "ROLLPAINT_BANNER_AD_UNIT_ID", &SecretConfig::_bannerAdUnitId},
        {"attributionApiKey", "ROLLPAINT_ATTRIBUTION_API_KEY", &SecretConfig::_attributionApiKey},
    };
    std::string error;
    bool exists = false;
    auto parsed = engine::SettingsFile::Load(file, error, exists);
    if (!parsed) {
        engine::Log::Error("[SecretConfig] " + error + "; its values are not used");
    } else {
        for (const auto& entry : parsed->entries()) {
            const Setting* known = nullptr;
            for (const Setting& s : settings)
                if (entry.key == s.key) known = &s;
            if (known)
                this->*(known->value) = entry.value;
            else
                engine::Log::Warning("[SecretConfig] " + engine::EscapeForLog(file.string()) + ":" +
                                     std::to_string(entry.line) + ": unknown setting " + entry.key +
                                     "; ignored");
        }
    }
    for (const Setting& s : settings) {
        auto value = environment ? environment(s.variable) : std::nullopt;
        if (!value) continue;
        bool control = false;
        for (char c : *value)
            control = control || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        if (control) {
            engine::Log::Error(std::string("[SecretConfig] ") + s.variable +
                               " holds a control character; not used");
            continue;
        }
        this->*(s.value) = *value;
    }
    // Which values are there, never what they are.
    std::string summary = "[SecretConfig]";
    for (const Setting& s : settings)
        summary += std::string(" ") + s.key + ((this->*(s.value)).empty() ? " empty," : " set,");
    summary.pop_back();
    engine::Log::Info(summary);
}

} // namespace game
