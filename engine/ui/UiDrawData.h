#pragma once
// What the UI hands a render device each frame: quads in screen pixels (origin bottom-left),
// four vertices each in the order bottom-left, bottom-right, top-right, top-left, grouped into
// batches that share a texture, in drawing order. The buffers are kept between frames.
#include "core/Color.h"
#include "core/Vec2.h"
#include "ui/Rect.h"

#include <cstdint>
#include <vector>

namespace engine {

class Texture;

struct UiVertex {
    Vec2 position;
    Vec2 uv;
    Color color;
};

struct UiBatch {
    const Texture* texture = nullptr;
    uint32_t firstQuad = 0;
    uint32_t quadCount = 0;
};

class UiDrawData {
public:
    void Clear() {
        _vertices.clear();
        _batches.clear();
    }
    /// Appends a quad; consecutive quads of one texture share a batch.
    void AddQuad(const Texture* texture, Rect screen, Rect uv, Color color);

    const std::vector<UiVertex>& vertices() const { return _vertices; }
    const std::vector<UiBatch>& batches() const { return _batches; }
    size_t quadCount() const { return _vertices.size() / 4; }

private:
    std::vector<UiVertex> _vertices;
    std::vector<UiBatch> _batches;
};

} // namespace engine
