/*
 * Copies the ad SDK's current overlay and banner into the scene objects that draw them, and claims
 * the pointers that land on either. Awake fetches the SDK pointer, and Refresh and Raycast do
 * nothing until it is set. Refresh runs once from Awake and then on every LateUpdate, ending in
 * PlaceBanner. Raycast takes its answer from the SDK and not from the drawn objects, so a hit
 * never depends on what the last Refresh drew.
 */
#include "ads/AdOverlayView.h"

#include "core/Scene.h"
#include "resources/ComponentRegistry.h"
#include "services/AdMediationSdk.h"
#include "ui/UiSystem.h"

namespace game {

using engine::AdMediationSdk;

ROLLPAINT_COMPONENT(AdOverlayView)

void AdOverlayView::DeclareFields(engine::FieldList<AdOverlayView>& f) {
    f.Add("_overlay", &AdOverlayView::_overlay);
    f.Add("_title", &AdOverlayView::_title);
    f.Add("_lines", &AdOverlayView::_lines);
    f.Add("_banner", &AdOverlayView::_banner);
}

namespace {
/// The first shown banner: the game creates one.
const engine::AdBanner* ShownBanner(const AdMediationSdk& sdk) {
    for (const engine::AdBanner& b : sdk.banners())
        if (b.visible) return &b;
    return nullptr;
}

// All four edges count as inside: with x 10 and width 20, both 10 and 30 are covered.
bool Covers(const engine::ScreenRect& r, engine::Vec2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}
} // namespace

void AdOverlayView::Awake() {
    // Names only the first unset reference. The view still runs without it, because every later
    // use tests its reference for null.
    const char* missing = !_overlay  ? "_overlay"
                          : !_title  ? "_title"
                          : !_lines  ? "_lines"
                          : !_banner ? "_banner"
                                     : nullptr;
    if (missing)
        engine::Log::Error("[AdOverlayView] " + sceneObject().Path() + ": " + missing + " is not set");
    _sdk = &AdMediationSdk::Of(scene());
    Refresh();
}

void AdOverlayView::OnEnable() {
    scene().System<engine::UiSystem>().RegisterRaycaster(this);
}

void AdOverlayView::OnDisable() {
    // Looked up with a null test, so disabling also works in a scene that has no UI system.
    if (auto* ui = scene().FindSystem<engine::UiSystem>()) ui->UnregisterRaycaster(this);
}

void AdOverlayView::Raycast(const engine::PointerEventData& e, std::vector<engine::RaycastResult>& results) {
    if (!_sdk) return;
    bool covered = _sdk->overlayShowing();
    if (!covered)
        if (const engine::AdBanner* banner = ShownBanner(*_sdk))
            covered = Covers(_sdk->BannerRect(*banner), e.position);
    if (!covered) return;
    engine::RaycastResult r;
    r.gameObject = &sceneObject();
    r.screenPosition = e.position;
    results.push_back(r);
}

void AdOverlayView::LateUpdate() {
    Refresh();
}

void AdOverlayView::Refresh() {
    if (!_sdk) return;
    const engine::AdOverlay& overlay = _sdk->overlay();
    const bool up = overlay.kind != engine::AdOverlay::Kind::None;
    if (engine::SceneObject* o = _overlay.get(); o && o->activeSelf() != up) o->SetActive(up);
    // The texts are rebuilt only when the lines differ from those already held. Closing an overlay
    // leaves _shownLines as it is, so reopening with the same lines sets no text.
    if (up && overlay.lines != _shownLines) {
        _shownLines = overlay.lines;
        _body.clear();
        for (size_t i = 1; i < _shownLines.size(); ++i) {
            if (i > 1) _body += '\n';
            _body += _shownLines[i];
        }
        if (engine::Text* t = _title.get()) t->SetText(_shownLines.empty() ? std::string() : _shownLines[0]);
        if (engine::Text* t = _lines.get()) t->SetText(_body);
    }
    PlaceBanner();
}

void AdOverlayView::PlaceBanner() {
    engine::RectTransform* rect = _banner.get();
    if (!rect) return;
    const engine::AdBanner* banner = ShownBanner(*_sdk);
    engine::SceneObject& o = rect->sceneObject();
    // Runs before the early return below, so the strip is also switched off when no banner is
    // visible.
    if (o.activeSelf() != (banner != nullptr)) o.SetActive(banner != nullptr);
    if (!banner) return;
    // The banner's screen rectangle in canvas units, from the canvas's bottom-left corner.
    const engine::ScreenRect screen = _sdk->BannerRect(*banner);
    const float scale = rect->scaleFactor();
    // With both anchors and the pivot on one corner, anchoredPosition is the strip's bottom-left
    // corner and sizeDelta its full size. At scale 2, a 640 by 100 pixel banner at x 220 becomes
    // 320 by 50 at x 110.
    rect->anchorMin = rect->anchorMax = rect->pivot = engine::Vec2{0.0f, 0.0f};
    rect->anchoredPosition = engine::Vec2{screen.x / scale, screen.y / scale};
    rect->sizeDelta = engine::Vec2{screen.width / scale, screen.height / scale};
}

} // namespace game
