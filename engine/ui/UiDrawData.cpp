#include "ui/UiDrawData.h"

namespace engine {

void UiDrawData::AddQuad(const Texture* texture, Rect s, Rect uv, Color color) {
    auto quad = static_cast<uint32_t>(_vertices.size() / 4);
    if (_batches.empty() || _batches.back().texture != texture) {
        UiBatch b;
        b.texture = texture;
        b.firstQuad = quad;
        _batches.push_back(b);
    }
    ++_batches.back().quadCount;
    _vertices.push_back({{s.x, s.y}, {uv.x, uv.y}, color});
    _vertices.push_back({{s.xMax(), s.y}, {uv.xMax(), uv.y}, color});
    _vertices.push_back({{s.xMax(), s.yMax()}, {uv.xMax(), uv.yMax()}, color});
    _vertices.push_back({{s.x, s.yMax()}, {uv.x, uv.yMax()}, color});
}

} // namespace engine
