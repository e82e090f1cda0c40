#include "TexelReach.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

bool VisibleTexCoordBounds(const Texture::TexelRect& visible, int width, int height, int mipLevel, Vec2& lo,
                           Vec2& hi) {
    if (visible.empty() || mipLevel < 0 || mipLevel > 30) return false;
    // A sample of level 0 reads columns floor(u·w − ½) and the next: below (x0 − 1)/w or above
    // (x1 + 2)/w it stays clear of the visible columns by half a texel or more. A texel of level
    // L holds 2^L of level 0's: such a level's visible texels reach up to 2^L − 1 columns
    // further out, and its samples a texel of its own (2^L) further again.
    const int reach = mipLevel == 0 ? 1 : (1 << mipLevel) * 2;
    const int x0 = visible.x0 - reach, y0 = visible.y0 - reach;
    const int x1 = visible.x1 + reach, y1 = visible.y1 + reach;
    if (x0 < 0 || y0 < 0 || x1 > width - 1 || y1 > height - 1) return false;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    lo = {static_cast<float>(x0) / w, static_cast<float>(y0) / h};
    hi = {static_cast<float>(x1 + 1) / w, static_cast<float>(y1 + 1) / h};
    return true;
}

void NarrowToTexCoords(const Vec2 p[3], const Vec2 t[3], Vec2 lo, Vec2 hi, int& x0, int& x1, int& y0,
                       int& y1) {
    // Screen offset per texture offset: P = [pb - pa, pc - pa] · [tb - ta, tc - ta]⁻¹.
    const float e = t[1].x - t[0].x, f = t[2].x - t[0].x, g = t[1].y - t[0].y, h = t[2].y - t[0].y;
    const float det = e * h - f * g;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return;
    const float i00 = h / det, i01 = -f / det, i10 = -g / det, i11 = e / det;
    const float px0 = p[1].x - p[0].x, px1 = p[2].x - p[0].x, py0 = p[1].y - p[0].y, py1 = p[2].y - p[0].y;
    float minX = std::numeric_limits<float>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
    for (int k = 0; k < 4; ++k) {
        const float du = ((k & 1) ? hi.x : lo.x) - t[0].x;
        const float dv = ((k & 2) ? hi.y : lo.y) - t[0].y;
        const float ku = i00 * du + i01 * dv, kv = i10 * du + i11 * dv; // weights of (pb - pa), (pc - pa)
        const float x = p[0].x + px0 * ku + px1 * kv, y = p[0].y + py0 * ku + py1 * kv;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY)) return;
    constexpr float Spare = 2.0f;
    x0 = std::max(x0, static_cast<int>(std::max(std::floor(minX - Spare), -1.0f)));
    x1 = std::min(x1, static_cast<int>(std::min(std::ceil(maxX + Spare), 1.0e9f)));
    y0 = std::max(y0, static_cast<int>(std::max(std::floor(minY - Spare), -1.0f)));
    y1 = std::min(y1, static_cast<int>(std::min(std::ceil(maxY + Spare), 1.0e9f)));
}

} // namespace engine
