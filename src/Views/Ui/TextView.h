#pragma once
// Replaces the text of a UI text element.
#include "core/Component.h"
#include "core/Ref.h"
#include "resources/FieldList.h"
#include "ui/Text.h"

#include <string>

namespace game {

class TextView : public engine::Component {
public:
    void SetMessage(const std::string& text) {
        if (engine::Text* t = _text.get()) t->SetText(text);
    }

    /// Reports a text the scene did not set.
    void Awake() override;

    static void DeclareFields(engine::FieldList<TextView>& f);

private:
    engine::Ref<engine::Text> _text;
};

} // namespace game
