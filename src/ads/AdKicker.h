#pragma once
// Paces interstitials: every call of TryShowInterstitialAd counts a request, and every
// _interval-th request asks the scene's ad manager for an interstitial (whether or not one is
// shown). Meant to be bound to a scene event, such as the end of a level.
#include "ads/AdManager.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "resources/FieldList.h"

#include <cstdint>

namespace game {

class AdKicker : public engine::Component {
public:
    void TryShowInterstitialAd();

    int32_t tryCount() const { return _tryCount; }
    int32_t interval() const { return _interval; }
    AdManager* adManager() const { return _adManager.get(); }
    /// The scene's settings, for kickers built in code.
    void SetInterval(int32_t interval) { _interval = interval; }
    void SetTryCount(int32_t tryCount) { _tryCount = tryCount; }

    static void DeclareFields(engine::FieldList<AdKicker>& f);

private:
    int32_t _interval = 3;
    int32_t _tryCount = 1;
    engine::Ref<AdManager> _adManager;
};

} // namespace game
