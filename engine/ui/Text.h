#pragma once
// A UI text: a string laid out in its rectangle (size in canvas units, alignment, wrapping)
// and drawn from its font's atlas. The layout is rebuilt only when the string, the size, the
// rectangle or the alignment changed. Without a font set it uses DefaultFont.
#include "render/EnumField.h"
#include "ui/Font.h"
#include "ui/Graphic.h"
#include "ui/TextLayout.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

ROLLPAINT_ENUM_NAMES(TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                     "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")

class Text : public Graphic {
public:
    static constexpr const char* DefaultFont = "Fonts/DejaVuSans";

    std::shared_ptr<Font> font;
    float fontSize = 36.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;

    const std::string& text() const { return _text; }
    void SetText(std::string_view text) { _text.assign(text.data(), text.size()); }

    /// The layout for the current rectangle (rebuilt if out of date); null without a font.
    const TextLayout* Layout();

    void Populate(UiDrawData& out, const UiPaint& paint) override;

    static void DeclareFields(FieldList<Text>& f);

private:
    const Font* ResolveFont();
    const TextLayout* LayoutIn(Vec2 box);

    std::string _text;
    TextLayout _layout;
    std::string _laidText;
    const Font* _laidFont = nullptr;
    float _laidSize = -1.0f;
    Vec2 _laidBox{-1.0f, -1.0f};
    TextAnchor _laidAlignment = TextAnchor::UpperLeft;
    bool _laidWrap = true;
    bool _fontMissing = false;
};

} // namespace engine
