#pragma once
// Builds small UI trees for tests and drives fingers through the real input and event system:
// a press, moves and a release each take effect in the next stepped frame.
#include "input/Input.h"
#include "support/GameTest.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/GraphicRaycaster.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace uitest {

struct Layout {
    engine::Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    engine::Vec2 position;
    engine::Vec2 size{100.0f, 100.0f};
};

/// A canvas with a graphic raycaster; at the default reference (the default screen's size)
/// one canvas unit is one pixel.
inline engine::Canvas* MakeCanvas(engine::Scene& scene, engine::Vec2 reference = {1080.0f, 1920.0f},
                                  float match = 0.5f) {
    engine::SceneObject* o = scene.CreateObject("Canvas", nullptr);
    auto* canvas = o->AddComponent<engine::Canvas>();
    canvas->referenceResolution = reference;
    canvas->matchWidthOrHeight = match;
    o->AddComponent<engine::RectTransform>();
    o->AddComponent<engine::GraphicRaycaster>();
    return canvas;
}

inline engine::SceneObject* MakeElement(engine::Scene& scene, engine::SceneObject* parent,
                                        const std::string& name, const Layout& l) {
    engine::SceneObject* o = scene.CreateObject(name, &parent->transform());
    auto* r = o->AddComponent<engine::RectTransform>();
    r->anchorMin = l.anchorMin;
    r->anchorMax = l.anchorMax;
    r->pivot = l.pivot;
    r->anchoredPosition = l.position;
    r->sizeDelta = l.size;
    return o;
}

/// An element with an image that catches pointers.
inline engine::SceneObject* MakeTarget(engine::Scene& scene, engine::SceneObject* parent,
                                       const std::string& name, const Layout& l) {
    engine::SceneObject* o = MakeElement(scene, parent, name, l);
    o->AddComponent<engine::Image>();
    return o;
}

/// The whole canvas as one hit area.
inline Layout FullScreen() {
    Layout l;
    l.anchorMin = {0.0f, 0.0f};
    l.anchorMax = {1.0f, 1.0f};
    l.size = {0.0f, 0.0f};
    return l;
}

inline void Press(int finger, engine::Vec2 p) {
    engine::Input::BeginTouch(finger, p);
}
inline void Move(int finger, engine::Vec2 p) {
    engine::Input::MoveTouch(finger, p);
}
inline void Release(int finger) {
    engine::Input::EndTouch(finger);
}

} // namespace uitest
