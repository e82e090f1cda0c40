#pragma once
// The one component that talks to the ad mediation SDK and the install-attribution SDK. At
// creation it keys and initialises the ad SDK (when there is an SDK key) and connects the
// attribution SDK (when there is an attribution key); once the ad SDK is ready it keeps one
// interstitial and one rewarded ad loaded (again after every showing or failed display, and
// 3 seconds of game time after every failed load) and creates the banner at the bottom centre,
// showing it at once when so configured. Four fingers held on the four corners of the screen
// for more than 10 seconds open the mediation debugger. An empty key or ad unit identifier
// switches what needs it off. Resuming the app connects the attribution SDK again.
#include "ads/SecretConfig.h"
#include "core/Component.h"
#include "resources/FieldList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class AdMediationSdk;
class SdkEventBase;
struct AdErrorInfo;
struct AdInfo;
struct SdkConfiguration;
} // namespace engine

namespace game {

class AdManager : public engine::Component {
public:
    static constexpr float RetryDelaySeconds = 3.0f;
    static constexpr float DebuggerHoldSeconds = 10.0f;

    /// Opens the ad SDK's mediation debugger, whatever the configuration.
    void ShowMediationDebugger();
    /// Shows a ready interstitial; true if one was shown. Never starts a load.
    bool TryShowInterstitial();
    /// Shows a ready rewarded ad; true if one was shown. Never starts a load.
    bool TryShowRewardedAd();
    /// Subscribes the rewarded-ad events and starts the first load.
    void InitRewardedAds();
    void ShowBanner();

    /// Before creation only (a template's fields or a WakeBatch): the key and identifier
    /// provider to use instead of the SecretConfig the manager would make.
    void UseConfig(std::unique_ptr<Secret::SecretConfig> config) { _config = std::move(config); }
    const Secret::SecretConfig* config() const { return _config.get(); }
    /// The scene's settings, for managers built in code.
    void SetAutomaticShowBanner(bool show) { _automaticShowBanner = show; }
    void SetOpenMediationDebugger(bool open) { _openMediationDebugger = open; }
    bool isSdkInit() const { return _isSdkInit; }
    float debuggerTime() const { return _debuggerTime; }

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool pauseStatus) override;
    void OnDestroy() override;

    static void DeclareFields(engine::FieldList<AdManager>& f);

private:
    void InitInterstitialAds();
    void InitBannerAds();
    void LoadInterstitial();
    void LoadRewardedAd();
    void HideBanner();
    void ConnectAttribution();
    void UpdateDebuggerGesture();
    /// The guard of every ad operation: initialised, and that kind's identifier is set.
    bool CanUse(const std::string& adUnitId) const { return _isSdkInit && !adUnitId.empty(); }
    engine::AdMediationSdk& Sdk() const;

    void OnSdkInitialized(const engine::SdkConfiguration& configuration);
    void OnInterstitialLoadedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnInterstitialFailedEvent(const std::string& adUnitId, const engine::AdErrorInfo& errorInfo);
    void OnInterstitialFailedToDisplayEvent(const std::string& adUnitId, const engine::AdErrorInfo& errorInfo,
                                            const engine::AdInfo& adInfo);
    void OnInterstitialDismissedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnRewardedAdDismissedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnRewardedAdFailedEvent(const std::string& adUnitId, const engine::AdErrorInfo& errorInfo);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const engine::AdErrorInfo& errorInfo,
                                          const engine::AdInfo& adInfo);

    bool _automaticShowBanner = true;
    bool _openMediationDebugger = true;
    std::unique_ptr<Secret::SecretConfig> _config;
    bool _isSdkInit = false;
    float _debuggerTime = 0.0f;
    // Subscription tokens, dropped when the manager goes.
    std::vector<std::pair<engine::SdkEventBase*, uint32_t>> _subscriptions;
};

} // namespace game
