#pragma once
// A secret tap sequence: the screen is a 3 x 3 grid of digits (1 2 3 along the bottom row,
// 7 8 9 along the top), every press of a finger enters the digit of the cell it is in during
// the first frame after the press, and when the last digits entered spell the password,
// onMatch runs. It watches as a raycaster of the event system, which asks it about every
// pointer in every frame, and never reports a hit, so it never takes a UI event. An empty
// password is a configuration error: reported once at creation, and nothing ever matches.
#include "core/Component.h"
#include "core/Ref.h"
#include "render/Camera.h"
#include "resources/FieldList.h"
#include "ui/IRaycaster.h"

#include <functional>
#include <string>

namespace game {

class HiddenCommand : public engine::Component, public engine::IRaycaster {
public:
    engine::Ref<engine::Camera> myCamera;
    std::string password;

    /// What runs on a match; may be empty.
    std::function<void()> onMatch;

    const std::string& word() const { return _word; }

    const engine::Camera* eventCamera() const override { return myCamera.get(); }
    void Raycast(const engine::PointerEventData& e, std::vector<engine::RaycastResult>& results) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void DeclareFields(engine::FieldList<HiddenCommand>& f);

private:
    std::string _word;
    bool _down = false;
};

} // namespace game
