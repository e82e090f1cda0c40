#pragma once
// What the ad mediation stand-in reports to its callers: the records its events carry and the
// states it keeps per ad unit.
#include <string>

namespace engine {

enum class AdFormat { Interstitial, Rewarded, Banner };

/// Where a banner sits on the screen.
enum class BannerPosition { TopCenter, BottomCenter };

/// A unit's state as the mediation debugger lists it.
enum class AdUnitState { Idle, Loading, Ready, Failed, Showing };

const char* ToString(AdFormat format);
const char* ToString(AdUnitState state);

/// Handed to the SDK-initialised event.
struct SdkConfiguration {
    bool isSuccessfullyInitialized = true;
};

/// Handed to loaded, display-failed and hidden events.
struct AdInfo {
    std::string adUnitIdentifier;
    AdFormat format = AdFormat::Interstitial;
    std::string networkName = "Stand-in";
};

/// Handed to load-failed and display-failed events.
struct AdErrorInfo {
    enum class Code { NoFill = 204, NotInitialized = -5, NotReady = -24, AlreadyShowing = -23 };
    Code code = Code::NoFill;
    std::string message;
};

} // namespace engine
