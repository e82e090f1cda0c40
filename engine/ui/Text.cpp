/*
 * Turns a string into glyph quads in two steps: a layout in canvas units, cached between calls,
 * then its scaling to screen pixels. Layout and Populate both go through LayoutIn, which resolves
 * the font first and rebuilds the layout only when one of its remembered inputs differs.
 */
#include "ui/Text.h"

#include "resources/ComponentRegistry.h"
#include "resources/Resources.h"
#include "ui/RectTransform.h"
#include "ui/UiDrawData.h"

namespace engine {

ROLLPAINT_COMPONENT(Text)

void Text::DeclareFields(FieldList<Text>& f) {
    DeclareGraphicFields(f);
    f.Add("text", &Text::_text);
    f.Add("font", &Text::font);
    f.Add("fontSize", &Text::fontSize, FieldRange::Extent);
    f.Add("alignment", &Text::alignment);
    f.Add("wrap", &Text::wrap);
}

const Font* Text::ResolveFont() {
    // The flag makes a failed default load happen and log once, not on each call; a font assigned
    // later is still used, as it is tested first.
    if (!font && !_fontMissing) {
        font = Resources::Load<Font>(DefaultFont);
        if (!font) {
            _fontMissing = true;
            Log::Error("[Text] " + sceneObject().Path() + ": no font (the default font " + DefaultFont +
                       " did not load)");
        }
    }
    return font.get();
}

const TextLayout* Text::Layout() {
    const RectTransform* r = rectTransform();
    Rect box = r ? r->canvasRect() : Rect{};
    return LayoutIn({box.width, box.height});
}

const TextLayout* Text::LayoutIn(Vec2 size) {
    const Font* f = ResolveFont();
    if (!f) return nullptr;
    // _laidFont starts null and f is not null here, so the first call builds.
    if (f != _laidFont || fontSize != _laidSize || size.x != _laidBox.x || size.y != _laidBox.y ||
        alignment != _laidAlignment || wrap != _laidWrap || _text != _laidText) {
        _layout.Build(*f, _text, fontSize, size, alignment, wrap);
        _laidFont = f;
        _laidSize = fontSize;
        _laidBox = size;
        _laidAlignment = alignment;
        _laidWrap = wrap;
        _laidText = _text;
    }
    return &_layout;
}

void Text::Populate(UiDrawData& out, const UiPaint& paint) {
    Color c = color;
    c.a *= paint.alpha;
    if (c.a <= 0.0f || _text.empty()) return;
    const float s = paint.scaleFactor;
    // Layout works in canvas units: 200 pixels at scale 2 make a box 100 wide, and a glyph at x 10
    // lands 20 pixels from the left edge.
    const TextLayout* layout = LayoutIn({paint.screenRect.width / s, paint.screenRect.height / s});
    if (!layout) return;
    // Read only after LayoutIn, which may have just set font to the default.
    const Texture* atlas = font->atlas().get();
    for (const GlyphQuad& q : layout->quads())
        out.AddQuad(atlas,
                    {paint.screenRect.x + q.rect.x * s, paint.screenRect.y + q.rect.y * s, q.rect.width * s,
                     q.rect.height * s},
                    q.uv, c);
}

} // namespace engine
