#pragma once
// The stand-in ad mediation SDK, one per scene (AdMediationSdk::Of(scene)). It has the
// operations and events a mediation SDK offers a game: a key and an initialisation that
// reports when it is done; interstitial and rewarded ads loaded, asked whether ready and shown
// by ad unit identifier, reporting loaded, load-failed, display-failed and hidden; banners
// created at a screen position and shown or hidden; the mediation debugger.
//
// Contract:
// - Every event arrives on the main thread, in the input phase of a later frame than the call
//   that caused it, once the latency setting (real seconds) has passed. Handlers may call the
//   SDK again; what they cause arrives later still.
// - A load finds an ad with the fill-rate setting's probability, drawn from the SDK's own
//   generator (the game's random sequence is untouched); a load before the SDK is initialised
//   fails. Loading a unit that is loading or ready does nothing.
// - A shown ad and the mediation debugger are a full-screen overlay (overlay()): its lines are
//   what the screen shows. A new press (a touch that began or was not there in the last frame, a
//   mouse button pressed) in a later frame than the one it opened in closes it; closing an ad
//   raises hidden and leaves the unit idle until loaded again. Showing while another overlay is
//   up or while the unit is not ready raises display-failed.
// - The key and the ad unit identifiers never appear in the clear in a log line or an overlay
//   line (MaskSecret).
#include "core/Scene.h"
#include "core/SceneSystem.h"
#include "core/SystemOrder.h"
#include "services/AdSdkSettings.h"
#include "services/AdTypes.h"
#include "services/SdkEvent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// A rectangle on the screen in pixels, origin at the bottom-left corner.
struct ScreenRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

struct AdOverlay {
    enum class Kind { None, Interstitial, Rewarded, MediationDebugger };
    Kind kind = Kind::None;
    /// Top to bottom, what the full-screen panel shows.
    std::vector<std::string> lines;
    uint64_t openedFrame = 0;
};

struct AdBanner {
    std::string adUnitId;
    BannerPosition position = BannerPosition::BottomCenter;
    bool visible = false;
};

class AdMediationSdk : public SceneSystem {
public:
    static constexpr int Order = SystemOrder::Services;
    /// A banner's size in density-independent pixels (160 to the inch).
    static constexpr float BannerWidthDp = 320.0f;
    static constexpr float BannerHeightDp = 50.0f;

    /// Starts with the settings of the environment (AdSdkSettings).
    explicit AdMediationSdk(Scene& scene);
    static AdMediationSdk& Of(Scene& scene) { return scene.System<AdMediationSdk>(); }

    const AdSdkSettings& settings() const { return _settings; }
    /// Bad values are reported and replaced by their defaults.
    void SetSettings(const AdSdkSettings& settings) { _settings = settings.Checked(); }

    // Events, each in its handlers' subscription order.
    using LoadedEvent = SdkEvent<const std::string&, const AdInfo&>;
    using LoadFailedEvent = SdkEvent<const std::string&, const AdErrorInfo&>;
    using DisplayFailedEvent = SdkEvent<const std::string&, const AdErrorInfo&, const AdInfo&>;
    using HiddenEvent = SdkEvent<const std::string&, const AdInfo&>;
    struct FormatEvents {
        LoadedEvent onAdLoaded;
        LoadFailedEvent onAdLoadFailed;
        DisplayFailedEvent onAdDisplayFailed;
        HiddenEvent onAdHidden;
    };
    SdkEvent<const SdkConfiguration&> onSdkInitialized;
    FormatEvents interstitial;
    FormatEvents rewarded;

    void SetSdkKey(const std::string& key) { _sdkKey = key; }
    /// Needs a key; reports through onSdkInitialized. Later calls do nothing.
    void InitializeSdk();
    bool isInitialized() const { return _initialized; }

    void LoadInterstitial(const std::string& adUnitId) { Load(AdFormat::Interstitial, adUnitId); }
    bool IsInterstitialReady(const std::string& adUnitId) const;
    void ShowInterstitial(const std::string& adUnitId) { Show(AdFormat::Interstitial, adUnitId); }
    void LoadRewardedAd(const std::string& adUnitId) { Load(AdFormat::Rewarded, adUnitId); }
    bool IsRewardedAdReady(const std::string& adUnitId) const;
    void ShowRewardedAd(const std::string& adUnitId) { Show(AdFormat::Rewarded, adUnitId); }

    /// A banner starts hidden; creating one that exists moves it.
    void CreateBanner(const std::string& adUnitId, BannerPosition position);
    void ShowBanner(const std::string& adUnitId) { SetBannerVisible(adUnitId, true); }
    void HideBanner(const std::string& adUnitId) { SetBannerVisible(adUnitId, false); }
    const std::vector<AdBanner>& banners() const { return _banners; }
    /// Where the banner sits on the current screen: 320 × 50 dp (no wider than the screen),
    /// centred, at the bottom or the top edge.
    ScreenRect BannerRect(const AdBanner& banner) const;

    /// Opens the overlay listing the SDK's state and every ad unit with its state. Works
    /// without a key or initialisation. Does nothing while an ad is showing.
    void ShowMediationDebugger();

    const AdOverlay& overlay() const { return _overlay; }
    bool overlayShowing() const { return _overlay.kind != AdOverlay::Kind::None; }
    /// What a press on the overlay does; also for a close button.
    void CloseOverlay();

    AdUnitState StateOf(AdFormat format, const std::string& adUnitId) const;
    /// How often a load of that format was asked for, and the debugger opened.
    int loadRequests(AdFormat format) const;
    int mediationDebuggerRequests() const { return _debuggerRequests; }
    /// Events waiting for their frame.
    size_t pendingEvents() const { return _pending.size(); }

    void ProcessInput() override;

private:
    struct Unit {
        AdFormat format;
        std::string adUnitId;
        AdUnitState state = AdUnitState::Idle;
    };
    struct Pending {
        enum class Kind { Initialized, Loaded, LoadFailed, DisplayFailed, Hidden };
        Kind kind = Kind::Initialized;
        AdFormat format = AdFormat::Interstitial;
        std::string adUnitId;
        AdErrorInfo::Code code = AdErrorInfo::Code::NoFill;
        double due = 0.0;
        uint64_t frame = 0;
    };

    void Load(AdFormat format, const std::string& adUnitId);
    void Show(AdFormat format, const std::string& adUnitId);
    void SetBannerVisible(const std::string& adUnitId, bool visible);
    Unit* FindUnit(AdFormat format, const std::string& adUnitId);
    const Unit* FindUnit(AdFormat format, const std::string& adUnitId) const;
    Unit& UnitFor(AdFormat format, const std::string& adUnitId);
    void SetState(Unit& unit, AdUnitState state);
    void Queue(Pending::Kind kind, AdFormat format, const std::string& adUnitId,
               AdErrorInfo::Code code = AdErrorInfo::Code::NoFill, bool immediate = false);
    void DeliverDue();
    void Deliver(const Pending& event);
    bool DrawFill();
    void RefreshDebugger();

    AdSdkSettings _settings;
    std::string _sdkKey;
    bool _initializing = false;
    bool _initialized = false;
    std::vector<Unit> _units;
    std::vector<AdBanner> _banners;
    std::vector<Pending> _pending;
    std::vector<Pending> _delivering; // kept for its capacity
    std::vector<int> _lastFingers;    // the touches of the last input turn, kept for its capacity
    AdOverlay _overlay;
    int _interstitialLoads = 0;
    int _rewardedLoads = 0;
    int _debuggerRequests = 0;
    uint64_t _fillState = 0x2545f4914f6cdd1dULL;
};

} // namespace engine
