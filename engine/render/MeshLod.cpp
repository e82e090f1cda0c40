#include "MeshLod.h"

#include "Camera.h"
#include "core/Screen.h"

#include <algorithm>
#include <limits>

namespace engine {

int MeshLod::LevelFor(float pixels) {
    int level = 0;
    while (level < Levels - 1 && pixels < CoarserBelow[level])
        ++level;
    return level;
}

MeshLod::MeshLod(const glm::mat4& projection, const glm::mat4& viewProjection, int targetHeight)
    : _depthRow(viewProjection[0][3], viewProjection[1][3], viewProjection[2][3], viewProjection[3][3]),
      _pixelsPerUnit(projection[1][1] * 0.5f * static_cast<float>(std::max(1, targetHeight))) {
    // An orthographic projection keeps w where it is (1) everywhere: no size changes with distance.
    if (projection[0][3] == 0.0f && projection[1][3] == 0.0f && projection[2][3] == 0.0f)
        _depthRow = glm::vec4(0.0f, 0.0f, 0.0f, projection[3][3]);
}

MeshLod MeshLod::Of(const Camera& camera) {
    const glm::mat4 projection = camera.projectionMatrix();
    const int height = camera.targetTexture() ? camera.pixelHeight() : Screen::renderHeight();
    return MeshLod(projection, projection * camera.worldToCameraMatrix(), height);
}

float MeshLod::PixelRadius(Vec3 center, float radius) const {
    const float w = glm::dot(_depthRow, glm::vec4(center.x, center.y, center.z, 1.0f));
    if (!(w > 1e-6f)) return std::numeric_limits<float>::infinity();
    return radius * _pixelsPerUnit / w;
}

} // namespace engine
