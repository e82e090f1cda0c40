#include "feedback/SoundToggle.h"

#include "Views/Ui/ButtonView.h"
#include "core/Log.h"
#include "resources/ComponentRegistry.h"
#include "settings/PlayerSettings.h"

namespace game {

ROLLPAINT_COMPONENT(SoundToggle)

void SoundToggle::DeclareFields(engine::FieldList<SoundToggle>& f) {
    f.Add("_button", &SoundToggle::_button);
    f.Add("_label", &SoundToggle::_label);
}

void SoundToggle::Start() {
    if (!_button) engine::Log::Error("[SoundToggle] " + sceneObject().Path() + ": _button is not set");
    const engine::Ref<SoundToggle> self(this);
    if (ButtonView* b = _button.get())
        b->Initialize([self] {
            if (SoundToggle* t = self.get()) t->Toggle();
        });
}

void SoundToggle::Toggle() {
    PlayerSettings& s = PlayerSettings::Current();
    s.SetSoundOn(!s.soundSetting());
}

void SoundToggle::Update() {
    const int on = PlayerSettings::Current().soundSetting() ? 1 : 0;
    if (on == _shown) return;
    _shown = on;
    if (engine::Text* t = _label.get()) t->SetText(on ? "Sound: on" : "Sound: off");
}

} // namespace game
