/*
 * Counts requests and passes on those that reach the interval, looking the manager up afresh each
 * time.
 */
#include "ads/AdKicker.h"

#include "core/Log.h"
#include "core/Scene.h"
#include "resources/ComponentRegistry.h"

namespace game {

ROLLPAINT_COMPONENT(AdKicker)

void AdKicker::DeclareFields(engine::FieldList<AdKicker>& f) {
    f.Add("_interval", &AdKicker::_interval);
    f.Add("_tryCount", &AdKicker::_tryCount);
}

void AdKicker::TryShowInterstitialAd() {
    _adManager = scene().FindFirst<AdManager>();
    if (!_adManager) {
        engine::Log::Error("AdManagerが見つかりません");
        // Leaves before counting, so a request without a manager does not advance the pace.
        return;
    }
    ++_tryCount;
    // With the defaults, 3 and 1, the second request passes, then every third one after it.
    if (_tryCount >= _interval) {
        _tryCount = 0;
        _adManager->TryShowInterstitial();
    }
}

} // namespace game
