#pragma once
// The debug menu's "Sound: on" / "Sound: off" button: a click flips the player's kept sound
// setting, and the label always shows the setting as it is.
#include "core/Component.h"
#include "core/Ref.h"
#include "resources/FieldList.h"
#include "ui/Text.h"

namespace game {

class ButtonView;

class SoundToggle : public engine::Component {
public:
    void Toggle();

    void Start() override;
    void Update() override;

    static void DeclareFields(engine::FieldList<SoundToggle>& f);

private:
    engine::Ref<ButtonView> _button;
    engine::Ref<engine::Text> _label;
    int _shown = -1; // the setting the label shows: -1 none yet, 0 off, 1 on
};

} // namespace game
