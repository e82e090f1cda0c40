#pragma once
// Where a blended draw of a clamped texture can change pixels: only where its texture
// coordinates reach the texture's visible (not wholly transparent) texels, since blending a
// transparent sample leaves a pixel exactly as it is. The CPU compositor and the GL device both
// draw the paint rig's brush, a small splat on a canvas-sized quad, only there.
#include "Texture.h"
#include "core/Vec2.h"

namespace engine {

/// Texture coordinates outside [lo, hi] read only transparent texels of a clamped `width` ×
/// `height` texture whose visible texels are `visible`, under linear filtering of level 0 and
/// of the levels up to `mipLevel` (each level's texel covers 2^level of level 0's). False when no
/// such bound keeps off the texture's edges (clamping repeats edge texels).
bool VisibleTexCoordBounds(const Texture::TexelRect& visible, int width, int height, int mipLevel, Vec2& lo,
                           Vec2& hi);

/// Narrows the pixel box [x0, x1] × [y0, y1] of the triangle with corners `p` (pixels) and
/// texture coordinates `t` to where the coordinates can reach [lo, hi], two pixels to spare.
/// Texture coordinates are affine in screen space under an orthographic camera. A triangle whose
/// coordinates do not span a plane leaves the box as it is.
void NarrowToTexCoords(const Vec2 p[3], const Vec2 t[3], Vec2 lo, Vec2 hi, int& x0, int& x1, int& y0,
                       int& y1);

} // namespace engine
