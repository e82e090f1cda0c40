#pragma once
// The on-screen face of the stand-in ad SDK: while the SDK shows an ad or its mediation
// debugger, a full-screen panel with the overlay's lines (the first as a title); while a banner
// is shown, a strip at the banner's place on the screen. It sits on a canvas sorted above the
// game's UI ("Ads/AdOverlay", included at the root of a scene).
//
// It also stands in for the SDK's native view taking the touches it covers: as a raycaster of
// the UI event system it reports a hit on itself for every pointer while an overlay is up (the
// whole screen) or on a shown banner, ahead of every other raycaster. It reads the SDK when the
// event system asks, so the press that closes an overlay lands here in the very frame the SDK
// closes it, and nothing beneath gets its press, click or drag. Its drawing follows the SDK
// after every frame's updates.
#include "core/Component.h"
#include "core/Ref.h"
#include "resources/FieldList.h"
#include "ui/EventHandlers.h"
#include "ui/IRaycaster.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

#include <string>
#include <vector>

namespace engine {
class AdMediationSdk;
}

namespace game {

class AdOverlayView : public engine::Component,
                      public engine::IRaycaster,
                      public engine::IPointerEventHandlers {
public:
    /// Ahead of every graphic raycaster, whatever the canvases' sorting orders.
    static constexpr int RaycastPriority = 1000;

    const engine::Camera* eventCamera() const override { return nullptr; }
    void Raycast(const engine::PointerEventData& e, std::vector<engine::RaycastResult>& results) override;
    int sortOrderPriority() const override { return RaycastPriority; }

    // What the overlay and the banner take goes no further (the SDK closes an overlay itself).
    void OnPointerDown(engine::PointerEventData&) override {}
    void OnPointerUp(engine::PointerEventData&) override {}
    void OnPointerClick(engine::PointerEventData&) override {}
    void OnBeginDrag(engine::PointerEventData&) override {}
    void OnDrag(engine::PointerEventData&) override {}
    void OnEndDrag(engine::PointerEventData&) override {}

    /// Reports a reference the template did not set, and shows what the SDK shows now.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void DeclareFields(engine::FieldList<AdOverlayView>& f);

private:
    void Refresh();
    void PlaceBanner();

    engine::Ref<engine::SceneObject> _overlay;
    engine::Ref<engine::Text> _title;
    engine::Ref<engine::Text> _lines;
    engine::Ref<engine::RectTransform> _banner;

    engine::AdMediationSdk* _sdk = nullptr;
    std::vector<std::string> _shownLines; // the overlay lines the texts hold
    std::string _body;                    // kept for its capacity
};

} // namespace game
