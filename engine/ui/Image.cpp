/*
 * Draws one quad in the image's colour, faded by the groups above it; a result without alpha adds
 * nothing.
 */
#include "ui/Image.h"

#include "resources/ComponentRegistry.h"
#include "ui/UiDrawData.h"

namespace engine {

ROLLPAINT_COMPONENT(Image)

void Image::DeclareFields(FieldList<Image>& f) {
    DeclareGraphicFields(f);
    f.Add("texture", &Image::texture);
}

void Image::Populate(UiDrawData& out, const UiPaint& paint) {
    Color c = color;
    c.a *= paint.alpha;
    if (c.a <= 0.0f) return;
    // Without a texture the white one lets the plain colour show.
    out.AddQuad(texture ? texture.get() : paint.white, paint.screenRect, {0.0f, 0.0f, 1.0f, 1.0f}, c);
}

} // namespace engine
