#include "services/AdMediationSdk.h"

#include "core/Log.h"
#include "core/Screen.h"
#include "core/Time.h"
#include "input/Input.h"
#include "services/SecretMask.h"

#include <algorithm>

namespace engine {

namespace {
const char* ErrorMessage(AdErrorInfo::Code code) {
    // There is no default case, so a compiler that checks enum switches can point out a code
    // without a text.
    switch (code) {
    case AdErrorInfo::Code::NoFill:
        return "no fill";
    case AdErrorInfo::Code::NotInitialized:
        return "the SDK is not initialised";
    case AdErrorInfo::Code::NotReady:
        return "no ad is ready";
    case AdErrorInfo::Code::AlreadyShowing:
        return "another ad or the debugger is showing";
    }
    return "unknown error";
}

// Callers pass the raw identifier; masking it here covers each line built on this label.
std::string UnitName(AdFormat format, const std::string& adUnitId) {
    return std::string(ToString(format)) + " " + MaskSecret(adUnitId);
}

AdOverlay::Kind OverlayKindOf(AdFormat format) {
    // Banner would map to Interstitial, but Show is only called with the two full-screen formats.
    return format == AdFormat::Rewarded ? AdOverlay::Kind::Rewarded : AdOverlay::Kind::Interstitial;
}
} // namespace

AdMediationSdk::AdMediationSdk(Scene& scene) : SceneSystem(scene) {
    _settings = AdSdkSettings::From(EnvironmentLookup());
    // Up to 16 touches are remembered without allocating during a frame.
    _lastFingers.reserve(16);
}

void AdMediationSdk::InitializeSdk() {
    if (_initializing || _initialized) return;
    // Both flags stay false on this path, so the call can be repeated once a key is set.
    if (_sdkKey.empty()) {
        Log::Error("[AdSdk] InitializeSdk without an SDK key: not initialised");
        return;
    }
    // Holds until Deliver handles the Initialized event; loads asked for in the meantime still
    // fail as not initialised.
    _initializing = true;
    Log::Info("[AdSdk] initialising");
    // Deliver ignores the format and the identifier for this kind.
    Queue(Pending::Kind::Initialized, AdFormat::Interstitial, std::string());
}

bool AdMediationSdk::IsInterstitialReady(const std::string& adUnitId) const {
    const Unit* u = FindUnit(AdFormat::Interstitial, adUnitId);
    return u && u->state == AdUnitState::Ready;
}

bool AdMediationSdk::IsRewardedAdReady(const std::string& adUnitId) const {
    const Unit* u = FindUnit(AdFormat::Rewarded, adUnitId);
    return u && u->state == AdUnitState::Ready;
}

void AdMediationSdk::Load(AdFormat format, const std::string& adUnitId) {
    // Counted before the checks, so refused and repeated requests are included.
    ++(format == AdFormat::Rewarded ? _rewardedLoads : _interstitialLoads);
    if (adUnitId.empty()) {
        Log::Error(std::string("[AdSdk] a ") + ToString(format) + " load without an ad unit id");
        return;
    }
    Unit& unit = UnitFor(format, adUnitId);
    // A loading unit already has its event on the way, and a second load would queue another. Idle
    // and Failed units go on, which is how a failed load is retried.
    if (unit.state == AdUnitState::Loading || unit.state == AdUnitState::Ready ||
        unit.state == AdUnitState::Showing)
        return;
    SetState(unit, AdUnitState::Loading);
    // The outcome is settled now and only its report is delayed. A load made before initialisation
    // fails even if initialisation finishes before the event is due, and it uses up no random
    // draw.
    if (!_initialized)
        Queue(Pending::Kind::LoadFailed, format, adUnitId, AdErrorInfo::Code::NotInitialized);
    else if (DrawFill())
        Queue(Pending::Kind::Loaded, format, adUnitId);
    else
        Queue(Pending::Kind::LoadFailed, format, adUnitId, AdErrorInfo::Code::NoFill);
}

void AdMediationSdk::Show(AdFormat format, const std::string& adUnitId) {
    Unit* unit = FindUnit(format, adUnitId);
    // Display failures come at once: nothing was to be fetched.
    if (overlayShowing()) {
        // Tested before readiness, and the unit is left alone: a Ready ad stays Ready and can be
        // shown after the overlay closes.
        Queue(Pending::Kind::DisplayFailed, format, adUnitId, AdErrorInfo::Code::AlreadyShowing, true);
        return;
    }
    if (!unit || unit->state != AdUnitState::Ready) {
        Queue(Pending::Kind::DisplayFailed, format, adUnitId, AdErrorInfo::Code::NotReady, true);
        return;
    }
    SetState(*unit, AdUnitState::Showing);
    _overlay.kind = OverlayKindOf(format);
    // Lets ProcessInput ignore the press that led to this call.
    _overlay.openedFrame = Time::frameCount();
    _overlay.lines = {format == AdFormat::Rewarded ? "Rewarded ad" : "Interstitial ad",
                      "Ad unit " + MaskSecret(adUnitId), "Tap to close"};
    Log::Info("[AdSdk] " + UnitName(format, adUnitId) + " showing");
}

void AdMediationSdk::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    if (adUnitId.empty()) {
        Log::Error("[AdSdk] CreateBanner without an ad unit id");
        return;
    }
    auto it = std::find_if(_banners.begin(), _banners.end(),
                           [&](const AdBanner& b) { return b.adUnitId == adUnitId; });
    if (it == _banners.end()) {
        _banners.push_back({adUnitId, position, false});
    } else {
        // Only the position changes; a banner that is shown stays shown.
        it->position = position;
    }
    Log::Info("[AdSdk] " + UnitName(AdFormat::Banner, adUnitId) + " created at the " +
              (position == BannerPosition::BottomCenter ? "bottom centre" : "top centre"));
    RefreshDebugger();
}

void AdMediationSdk::SetBannerVisible(const std::string& adUnitId, bool visible) {
    auto it = std::find_if(_banners.begin(), _banners.end(),
                           [&](const AdBanner& b) { return b.adUnitId == adUnitId; });
    if (it == _banners.end()) {
        Log::Error("[AdSdk] " + UnitName(AdFormat::Banner, adUnitId) + (visible ? " shown" : " hidden") +
                   " before it was created");
        return;
    }
    if (it->visible == visible) return;
    it->visible = visible;
    Log::Info("[AdSdk] " + UnitName(AdFormat::Banner, adUnitId) + (visible ? " shown" : " hidden"));
    RefreshDebugger();
}

ScreenRect AdMediationSdk::BannerRect(const AdBanner& banner) const {
    // Pixels per density-independent pixel. At 320 dpi this is 2, so the banner is 640x100 pixels;
    // on a 1080x1920 screen x is 220, and y is 0 at the bottom or 1820 at the top.
    const float px = Screen::dpi() / 160.0f;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    ScreenRect r;
    r.width = std::min(BannerWidthDp * px, w);
    r.height = std::min(BannerHeightDp * px, h);
    r.x = (w - r.width) * 0.5f;
    r.y = banner.position == BannerPosition::BottomCenter ? 0.0f : h - r.height;
    return r;
}

void AdMediationSdk::ShowMediationDebugger() {
    ++_debuggerRequests;
    // An ad is not replaced, because closing it through CloseOverlay is what frees its unit and
    // queues the hidden event.
    if (_overlay.kind == AdOverlay::Kind::Interstitial || _overlay.kind == AdOverlay::Kind::Rewarded) {
        Log::Warning("[AdSdk] the mediation debugger does not open over an ad");
        return;
    }
    if (_overlay.kind == AdOverlay::Kind::MediationDebugger) return;
    // Set before RefreshDebugger, which does nothing for another kind of overlay.
    _overlay.kind = AdOverlay::Kind::MediationDebugger;
    _overlay.openedFrame = Time::frameCount();
    RefreshDebugger();
    Log::Info("[AdSdk] mediation debugger opened");
}

void AdMediationSdk::CloseOverlay() {
    const AdOverlay::Kind kind = _overlay.kind;
    if (kind == AdOverlay::Kind::None) return;
    _overlay.kind = AdOverlay::Kind::None;
    _overlay.lines.clear();
    if (kind == AdOverlay::Kind::MediationDebugger) {
        Log::Info("[AdSdk] mediation debugger closed");
        return;
    }
    const AdFormat format = kind == AdOverlay::Kind::Rewarded ? AdFormat::Rewarded : AdFormat::Interstitial;
    // The overlay does not record which unit it shows, so the unit is found by its state. Show
    // refuses while an overlay is up, so at most one unit is Showing.
    for (Unit& u : _units)
        if (u.format == format && u.state == AdUnitState::Showing) {
            SetState(u, AdUnitState::Idle);
            Log::Info("[AdSdk] " + UnitName(format, u.adUnitId) + " hidden");
            // NoFill only fills the argument before the immediate flag; hidden handlers are not
            // given a code.
            Queue(Pending::Kind::Hidden, format, u.adUnitId, AdErrorInfo::Code::NoFill, true);
        }
}

AdUnitState AdMediationSdk::StateOf(AdFormat format, const std::string& adUnitId) const {
    const Unit* u = FindUnit(format, adUnitId);
    // A unit that was never loaded reads as Idle.
    return u ? u->state : AdUnitState::Idle;
}

int AdMediationSdk::loadRequests(AdFormat format) const {
    switch (format) {
    case AdFormat::Interstitial:
        return _interstitialLoads;
    case AdFormat::Rewarded:
        return _rewardedLoads;
    default:
        return 0;
    }
}

void AdMediationSdk::ProcessInput() {
    // Delivery comes before the press is examined. If a handler shows an ad now, its overlay
    // carries the current frame number and the same press cannot close it.
    DeliverDue();
    // A new press is a touch that began, or one not there last frame: a tap that began and
    // ended within one frame shows only as ended, and the UI's event system takes it as a
    // press and a release.
    bool pressed = Input::GetMouseButtonDown();
    for (const Touch& t : Input::touches())
        pressed = pressed || t.phase == TouchPhase::Began ||
                  std::find(_lastFingers.begin(), _lastFingers.end(), t.fingerId) == _lastFingers.end();
    // Refreshed even with no overlay up; otherwise a finger held down since before the overlay
    // opened would look new and close it.
    _lastFingers.clear();
    for (const Touch& t : Input::touches())
        _lastFingers.push_back(t.fingerId);
    // An overlay opened in frame 120 ignores a press in frame 120 and can close from frame 121 on.
    if (pressed && overlayShowing() && _overlay.openedFrame < Time::frameCount()) CloseOverlay();
}

AdMediationSdk::Unit* AdMediationSdk::FindUnit(AdFormat format, const std::string& adUnitId) {
    for (Unit& u : _units)
        if (u.format == format && u.adUnitId == adUnitId) return &u;
    return nullptr;
}

const AdMediationSdk::Unit* AdMediationSdk::FindUnit(AdFormat format, const std::string& adUnitId) const {
    for (const Unit& u : _units)
        if (u.format == format && u.adUnitId == adUnitId) return &u;
    return nullptr;
}

// The reference holds only until another unit is added, since the vector may then move its
// elements.
AdMediationSdk::Unit& AdMediationSdk::UnitFor(AdFormat format, const std::string& adUnitId) {
    if (Unit* u = FindUnit(format, adUnitId)) return *u;
    _units.push_back({format, adUnitId, AdUnitState::Idle});
    return _units.back();
}

void AdMediationSdk::SetState(Unit& unit, AdUnitState state) {
    // An unchanged state skips the debugger rebuild.
    if (unit.state == state) return;
    unit.state = state;
    RefreshDebugger();
}

void AdMediationSdk::Queue(Pending::Kind kind, AdFormat format, const std::string& adUnitId,
                           AdErrorInfo::Code code, bool immediate) {
    Pending p;
    p.kind = kind;
    p.format = format;
    p.adUnitId = adUnitId;
    p.code = code;
    // The due time is fixed here, so later settings do not move events already waiting. Unscaled
    // time keeps them arriving while the game's time scale is zero.
    p.due = Time::unscaledTimeAsDouble() + (immediate ? 0.0 : _settings.latency);
    p.frame = Time::frameCount();
    _pending.push_back(std::move(p));
}

void AdMediationSdk::DeliverDue() {
    if (_pending.empty()) return;
    // The slack absorbs rounding in the due time, which could otherwise cost an event one more
    // frame.
    const double now = Time::unscaledTimeAsDouble() + 1e-9;
    const uint64_t frame = Time::frameCount();
    // Both tests are needed: with no latency the time test passes at once, and only the frame test
    // holds the event back. With a latency of 1, an event queued in frame 10 at 5.0 s goes out in
    // the first input phase at 6.0 s or later.
    auto due = [&](const Pending& p) { return p.frame < frame && p.due <= now; };
    // Taken out first: handlers queue new events, which wait for a later frame.
    _delivering.clear();
    // Events due together go out in the order they were queued, not by due time.
    for (Pending& p : _pending)
        if (due(p)) _delivering.push_back(std::move(p));
    if (_delivering.empty()) return;
    // The same test still works on moved-from entries, because it reads only the frame and due
    // numbers, which a move leaves intact.
    std::erase_if(_pending, due);
    for (const Pending& p : _delivering)
        Deliver(p);
    _delivering.clear();
}

void AdMediationSdk::Deliver(const Pending& event) {
    using Kind = Pending::Kind;
    if (event.kind == Kind::Initialized) {
        // Both flags change before the event is raised, so a handler can start loading straight
        // away.
        _initializing = false;
        _initialized = true;
        Log::Info("[AdSdk] initialised");
        RefreshDebugger();
        onSdkInitialized.Raise(SdkConfiguration{});
        return;
    }
    FormatEvents& events = event.format == AdFormat::Rewarded ? rewarded : interstitial;
    AdInfo info;
    info.adUnitIdentifier = event.adUnitId;
    info.format = event.format;
    AdErrorInfo error;
    error.code = event.code;
    error.message = ErrorMessage(event.code);
    const std::string name = UnitName(event.format, event.adUnitId);
    switch (event.kind) {
    case Kind::Loaded:
        // The state changes before the handlers run, so one that asks for readiness or shows the
        // ad at once sees it Ready.
        if (Unit* u = FindUnit(event.format, event.adUnitId)) SetState(*u, AdUnitState::Ready);
        Log::Info("[AdSdk] " + name + " loaded");
        events.onAdLoaded.Raise(event.adUnitId, info);
        break;
    case Kind::LoadFailed:
        // Failed is set first, so a handler may call for another load directly; a unit still
        // Loading would ignore it.
        if (Unit* u = FindUnit(event.format, event.adUnitId)) SetState(*u, AdUnitState::Failed);
        Log::Warning("[AdSdk] " + name + " failed to load: " + error.message);
        events.onAdLoadFailed.Raise(event.adUnitId, error);
        break;
    // No state to undo: Show left the unit untouched when it refused.
    case Kind::DisplayFailed:
        Log::Warning("[AdSdk] " + name + " failed to display: " + error.message);
        events.onAdDisplayFailed.Raise(event.adUnitId, error, info);
        break;
    // CloseOverlay has already made the unit Idle and logged it. The state is not set again here,
    // as a new load may have begun since.
    case Kind::Hidden:
        events.onAdHidden.Raise(event.adUnitId, info);
        break;
    default:
        break;
    }
}

bool AdMediationSdk::DrawFill() {
    // splitmix64, 24 bits of it: uniform in [0, 1), so a fill rate of 1 always fills.
    uint64_t z = (_fillState += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    // The shift leaves 24 bits, which a float holds exactly, and the divisor is 2 to the 24th. The
    // largest result is 16777215/16777216, below 1, and a fill rate of 0 never fills because the
    // comparison is strict.
    const float r = static_cast<float>(z >> 40) / 16777216.0f;
    return r < _settings.fillRate;
}

void AdMediationSdk::RefreshDebugger() {
    // Lets callers refresh after a change without checking first, and keeps an ad's own lines from
    // being overwritten.
    if (_overlay.kind != AdOverlay::Kind::MediationDebugger) return;
    auto& lines = _overlay.lines;
    lines.clear();
    lines.push_back("Mediation debugger");
    // The first match wins, so a missing key is named only when initialisation is neither done nor
    // under way.
    lines.push_back(std::string("SDK: ") + (_initialized      ? "initialised"
                                            : _initializing   ? "initialising"
                                            : _sdkKey.empty() ? "not initialised (no SDK key)"
                                                              : "not initialised"));
    if (_units.empty() && _banners.empty()) lines.push_back("No ad units");
    for (const Unit& u : _units)
        lines.push_back(UnitName(u.format, u.adUnitId) + ": " + ToString(u.state));
    for (const AdBanner& b : _banners)
        lines.push_back(
            UnitName(AdFormat::Banner, b.adUnitId) + ": " + (b.visible ? "shown" : "hidden") +
            (b.position == BannerPosition::BottomCenter ? " at the bottom centre" : " at the top centre"));
    lines.push_back("Tap to close");
}

} // namespace engine
