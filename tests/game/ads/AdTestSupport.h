#pragma once
// An ad manager made with fixed keys instead of the deployment settings, on a stand-in SDK that
// answers in the next frame.
#include "ads/AdManager.h"
#include "services/AdMediationSdk.h"
#include "support/GameTest.h"

#include <string>

namespace adtest {

// Fake values in the forms the deployment uses.
inline const std::string SdkKey =
    "Zx9_kQ2-mN4pL7vR1tY8uI3oP6aS5dF0gH2jK4lZ7xC9vB1nM3qW5eR8tY0uI2oP4aS6dF8gH0jK2lZ4xC6vB8";
inline const std::string InterstitialId = "1f2e3d4c5b6a7980";
inline const std::string RewardedId = "0a9b8c7d6e5f4031";
inline const std::string BannerId = "77aa66bb55cc44dd";
inline const std::string AttributionKey = "A1B2C3D4E5F6G7H8J9K0L1M2N3P4Q5R6";

struct Config : game::Secret::SecretConfig {
    std::string sdk = SdkKey, interstitial = InterstitialId, rewarded = RewardedId, banner = BannerId,
                attribution = AttributionKey;
    const std::string& sdkKey() const override { return sdk; }
    const std::string& interstitialAdUnitId() const override { return interstitial; }
    const std::string& rewardedAdUnitId() const override { return rewarded; }
    const std::string& bannerAdUnitId() const override { return banner; }
    const std::string& attributionApiKey() const override { return attribution; }
};

class AdTest : public GameTest {
protected:
    engine::AdMediationSdk& Sdk() { return engine::AdMediationSdk::Of(scene()); }

    /// An ad manager with `config`; the SDK answers after `latency` and fills at `fillRate`.
    game::AdManager* MakeManager(Config config = {}, float latency = 0.0f, float fillRate = 1.0f,
                                 bool automaticShowBanner = true, bool openMediationDebugger = true) {
        Sdk().SetSettings({latency, fillRate});
        engine::Scene::WakeBatch batch(scene());
        auto* m = Create("Ads")->AddComponent<game::AdManager>();
        m->UseConfig(std::make_unique<Config>(std::move(config)));
        m->SetAutomaticShowBanner(automaticShowBanner);
        m->SetOpenMediationDebugger(openMediationDebugger);
        return m;
    }
    /// Frames until `done`, at most `maxFrames`.
    void StepUntil(const std::function<bool()>& done, int maxFrames = 1000) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            Step();
    }
};

} // namespace adtest
