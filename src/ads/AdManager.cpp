#include "ads/AdManager.h"

#include "core/Ref.h"
#include "core/Scene.h"
#include "core/Screen.h"
#include "core/Time.h"
#include "input/Input.h"
#include "resources/ComponentRegistry.h"
#include "services/AdMediationSdk.h"
#include "services/AttributionSdk.h"
#include "services/SdkEvent.h"

namespace game {

using engine::AdErrorInfo;
using engine::AdInfo;
using engine::AdMediationSdk;

ROLLPAINT_COMPONENT(AdManager)

void AdManager::DeclareFields(engine::FieldList<AdManager>& f) {
    f.Add("_automaticShowBanner", &AdManager::_automaticShowBanner);
    f.Add("_openMediationDebugger", &AdManager::_openMediationDebugger);
}

namespace {
/// Subscribes a member function of the manager, through a handle: a handler that outlives
/// the manager does nothing.
template <class... Args>
std::pair<engine::SdkEventBase*, uint32_t> Bind(engine::SdkEvent<Args...>& event, AdManager* manager,
                                                void (AdManager::*handler)(Args...)) {
    uint32_t token = event.Subscribe([self = engine::Ref<AdManager>(manager), handler](Args... args) {
        if (AdManager* m = self.get()) (m->*handler)(args...);
    });
    // Returned through the base type so that events with different arguments fit in one list.
    return {&event, token};
}
} // namespace

AdMediationSdk& AdManager::Sdk() const {
    return AdMediationSdk::Of(scene());
}

void AdManager::Awake() {
    // A config that is already set is kept; the default one is made only when there is none.
    if (!_config) _config = std::make_unique<SecretConfig>();
    AdMediationSdk& sdk = Sdk();
    // Subscribed before InitializeSdk, so even an initialisation that reports at once is heard.
    _subscriptions.push_back(Bind(sdk.onSdkInitialized, this, &AdManager::OnSdkInitialized));
    // Without a key the SDK is not started here, and no ad is loaded until its initialised event
    // fires; attribution is still connected below.
    if (!_config->sdkKey().empty()) {
        sdk.SetSdkKey(_config->sdkKey());
        sdk.InitializeSdk();
        // Means that initialisation has been requested, not that it has finished; OnSdkInitialized
        // marks that.
        _isSdkInit = true;
    }
    ConnectAttribution();
}

// Reads `_config`, so Awake must have created it first.
void AdManager::ConnectAttribution() {
    if (_config->attributionApiKey().empty()) return;
    if (auto* instance = engine::AttributionSdk::Of(scene()).GetInstance(_config->attributionApiKey()))
        instance->Connect();
}

void AdManager::OnDestroy() {
    // The scene's systems outlive its components, so the events are still there.
    for (auto [event, token] : _subscriptions)
        event->Unsubscribe(token);
    // Emptied so that a repeated call would not unsubscribe the same tokens again.
    _subscriptions.clear();
}

// Meant to run once: a second run would subscribe the ad handlers again, and each failed load
// would then schedule two retries.
void AdManager::OnSdkInitialized(const engine::SdkConfiguration&) {
    InitInterstitialAds();
    InitRewardedAds();
    InitBannerAds();
    // Comes after InitBannerAds, because the banner has to be created before it can be shown.
    if (_automaticShowBanner) ShowBanner();
}

// Interstitial

void AdManager::InitInterstitialAds() {
    auto& e = Sdk().interstitial;
    _subscriptions.push_back(Bind(e.onAdLoaded, this, &AdManager::OnInterstitialLoadedEvent));
    _subscriptions.push_back(Bind(e.onAdLoadFailed, this, &AdManager::OnInterstitialFailedEvent));
    _subscriptions.push_back(Bind(e.onAdDisplayFailed, this, &AdManager::OnInterstitialFailedToDisplayEvent));
    _subscriptions.push_back(Bind(e.onAdHidden, this, &AdManager::OnInterstitialDismissedEvent));
    // Loads only after the handlers are in place, so that an early failure still leads to a retry.
    LoadInterstitial();
}

void AdManager::LoadInterstitial() {
    if (!CanUse(_config->interstitialAdUnitId())) return;
    Sdk().LoadInterstitial(_config->interstitialAdUnitId());
}

// Nothing to do: TryShowInterstitial asks the SDK whether an ad is ready instead of tracking it
// here.
void AdManager::OnInterstitialLoadedEvent(const std::string&, const AdInfo&) {}

void AdManager::OnInterstitialFailedEvent(const std::string&, const AdErrorInfo&) {
    // The delay is fixed and the attempts are not counted, so as long as loads fail they are
    // repeated at this pace.
    CallDelayed(RetryDelaySeconds, [this] { LoadInterstitial(); });
}

// Loads a replacement without waiting; if that load fails, the delayed retry takes over.
void AdManager::OnInterstitialFailedToDisplayEvent(const std::string&, const AdErrorInfo&, const AdInfo&) {
    LoadInterstitial();
}

// The shown ad is used up, so the next one is fetched now to be ready for a later request.
void AdManager::OnInterstitialDismissedEvent(const std::string&, const AdInfo&) {
    LoadInterstitial();
}

// True means that the SDK was asked to show the ad, not that it appeared; a display failure
// arrives later as an event. When no ad is ready it returns false and starts no load of its own.
bool AdManager::TryShowInterstitial() {
    const std::string& id = _config->interstitialAdUnitId();
    // The id is checked first, so the SDK is not asked about an id that CanUse rejects.
    if (!CanUse(id) || !Sdk().IsInterstitialReady(id)) return false;
    Sdk().ShowInterstitial(id);
    return true;
}

// Rewarded

void AdManager::InitRewardedAds() {
    // Same cycle as for interstitials, with its own events and ad unit, so a failure of one kind
    // does not hold up the other.
    auto& e = Sdk().rewarded;
    _subscriptions.push_back(Bind(e.onAdLoaded, this, &AdManager::OnRewardedAdLoadedEvent));
    _subscriptions.push_back(Bind(e.onAdHidden, this, &AdManager::OnRewardedAdDismissedEvent));
    _subscriptions.push_back(Bind(e.onAdLoadFailed, this, &AdManager::OnRewardedAdFailedEvent));
    _subscriptions.push_back(Bind(e.onAdDisplayFailed, this, &AdManager::OnRewardedAdFailedToDisplayEvent));
    LoadRewardedAd();
}

void AdManager::LoadRewardedAd() {
    if (!CanUse(_config->rewardedAdUnitId())) return;
    Sdk().LoadRewardedAd(_config->rewardedAdUnitId());
}

void AdManager::OnRewardedAdLoadedEvent(const std::string&, const AdInfo&) {}

void AdManager::OnRewardedAdDismissedEvent(const std::string&, const AdInfo&) {
    LoadRewardedAd();
}

// Waits as the interstitial retry does, then goes through LoadRewardedAd, which checks the id
// again.
void AdManager::OnRewardedAdFailedEvent(const std::string&, const AdErrorInfo&) {
    CallDelayed(RetryDelaySeconds, [this] { LoadRewardedAd(); });
}

void AdManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const AdErrorInfo&, const AdInfo&) {
    LoadRewardedAd();
}

// Follows the same contract as TryShowInterstitial: false when nothing could be shown, true once
// the show was requested.
bool AdManager::TryShowRewardedAd() {
    const std::string& id = _config->rewardedAdUnitId();
    if (!CanUse(id) || !Sdk().IsRewardedAdReady(id)) return false;
    Sdk().ShowRewardedAd(id);
    return true;
}

// Banner

void AdManager::InitBannerAds() {
    // Only creates the banner; showing it is left to ShowBanner, called automatically or by the
    // owner.
    if (!CanUse(_config->bannerAdUnitId())) return;
    Sdk().CreateBanner(_config->bannerAdUnitId(), engine::BannerPosition::BottomCenter);
}

void AdManager::ShowBanner() {
    if (!CanUse(_config->bannerAdUnitId())) return;
    Sdk().ShowBanner(_config->bannerAdUnitId());
}

void AdManager::HideBanner() {
    if (!CanUse(_config->bannerAdUnitId())) return;
    Sdk().HideBanner(_config->bannerAdUnitId());
}

// Mediation debugger

void AdManager::ShowMediationDebugger() {
    Sdk().ShowMediationDebugger();
}

void AdManager::Update() {
    UpdateDebuggerGesture();
}

// Opens the debugger once four touches have covered the four screen corners for longer than
// DebuggerHoldSeconds without a break.
void AdManager::UpdateDebuggerGesture() {
    if (!_openMediationDebugger) return;
    // Exactly four: lifting one finger or adding a fifth restarts the hold from zero.
    if (engine::Input::touchCount() != 4) {
        _debuggerTime = 0.0f;
        return;
    }
    const int w = engine::Screen::width(), h = engine::Screen::height();
    // Each corner zone is a quarter of the screen per axis. On 1080 by 1920, qw is 270 and qh is
    // 480, so right starts at x 810 and top at y 1440, with y growing upwards.
    const float qw = static_cast<float>(w / 4), qh = static_cast<float>(h / 4);
    const float right = static_cast<float>(w) - qw, top = static_cast<float>(h) - qh;
    bool topLeft = false, topRight = false, bottomLeft = false, bottomRight = false;
    for (const engine::Touch& t : engine::Input::touches()) {
        const float x = t.position.x, y = t.position.y;
        // The first corner whose test the touch passes.
        if (x <= qw && y >= top)
            topLeft = true;
        else if (x >= right && y >= top)
            topRight = true;
        else if (x <= qw && y <= qh)
            bottomLeft = true;
        else if (x >= right && y <= qh)
            bottomRight = true;
    }
    // A touch sets at most one flag, so four touches pass only with one in each corner.
    if (!(topLeft && topRight && bottomLeft && bottomRight)) {
        _debuggerTime = 0.0f;
        return;
    }
    _debuggerTime += engine::Time::deltaTime();
    if (_debuggerTime > DebuggerHoldSeconds) {
        // Restarted so that fingers left in place must hold for the full time again, rather than
        // reopening the debugger on the next frame.
        _debuggerTime = 0.0f;
        ShowMediationDebugger();
    }
}

void AdManager::OnApplicationPause(bool pauseStatus) {
    // Connects again on resume only; going into pause does nothing.
    if (!pauseStatus) ConnectAttribution();
}

} // namespace game
