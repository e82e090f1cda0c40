#pragma once
// Forwards a UI button's click to a callback given in code (the latest one given).
#include "core/Component.h"
#include "core/Ref.h"
#include "resources/FieldList.h"
#include "ui/Button.h"

#include <functional>

namespace game {

class ButtonView : public engine::Component {
public:
    void Initialize(std::function<void()> onClick) { _onClick = std::move(onClick); }
    void OnClick() {
        if (_onClick) _onClick();
    }

    /// Listens to `_button`'s clicks.
    void Awake() override;

    static void DeclareFields(engine::FieldList<ButtonView>& f);

private:
    engine::Ref<engine::Button> _button;
    std::function<void()> _onClick;
};

} // namespace game
