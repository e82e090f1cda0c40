#pragma once
// A coloured rectangle, optionally textured (the whole texture stretched over it).
#include "render/Texture.h"
#include "ui/Graphic.h"

#include <memory>

namespace engine {

class Image : public Graphic {
public:
    std::shared_ptr<Texture> texture;

    void Populate(UiDrawData& out, const UiPaint& paint) override;

    static void DeclareFields(FieldList<Image>& f);
};

} // namespace engine
