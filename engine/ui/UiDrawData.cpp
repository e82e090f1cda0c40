/*
 * Stores each quad as four consecutive vertices, so a quad's index is its first vertex's divided
 * by four.
 */
#include "ui/UiDrawData.h"

namespace engine {

void UiDrawData::AddQuad(const Texture* texture, Rect s, Rect uv, Color color) {
    auto quad = static_cast<uint32_t>(_vertices.size() / 4);
    // Only the last batch is compared: textures A, B, A make three batches, since merging the A
    // quads would change the drawing order.
    if (_batches.empty() || _batches.back().texture != texture) {
        UiBatch b;
        b.texture = texture;
        b.firstQuad = quad;
        _batches.push_back(b);
    }
    ++_batches.back().quadCount;
    const size_t first = _vertices.size();
    _vertices.resize(first + 4);
    UiVertex* v = &_vertices[first];
    v[0] = {{s.x, s.y}, {uv.x, uv.y}, color};
    v[1] = {{s.xMax(), s.y}, {uv.xMax(), uv.y}, color};
    v[2] = {{s.xMax(), s.yMax()}, {uv.xMax(), uv.yMax()}, color};
    v[3] = {{s.x, s.yMax()}, {uv.x, uv.yMax()}, color};
}

} // namespace engine
