#include "Texture.h"

#include "CpuCompositor.h"

#include "IRenderDevice.h"
#include "RenderTexture.h"
#include "core/EngineContext.h"
#include "core/Log.h"
#include "resources/ComponentRegistry.h"
#include "resources/Resources.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

ROLLPAINT_ASSET(Texture)

namespace {

std::shared_ptr<Texture> MakeWhite() {
    auto t = std::make_shared<Texture>(4, 4, false);
    t->name = "White";
    t->Fill(Color::White());
    t->Apply(false);
    return t;
}

/// White, alpha 1 inside a quarter of the width from the centre, fading to 0 by 0.35.
std::shared_ptr<Texture> MakeBrush() {
    const int size = 128;
    auto t = std::make_shared<Texture>(size, size, true);
    t->name = "Brush";
    // Coordinates past the edge hold at the transparent border, so a stamp does not tile.
    t->wrapMode = TextureWrap::Clamp;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The half texel measures from texel centres, which keeps the disc symmetric: columns
            // 63 and 64 lie at -0.0039 and +0.0039 from the middle.
            float dx = (static_cast<float>(x) + 0.5f) / size - 0.5f,
                  dy = (static_cast<float>(y) + 0.5f) / size - 0.5f;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = 1.0f - Mathf::InverseLerp(0.25f, 0.35f, d);
            t->SetPixel(x, y, {1, 1, 1, a});
        }
    t->Apply(true);
    return t;
}

// The constant exists for its initialiser, which registers both builders during static
// initialisation.
[[maybe_unused]] const bool builtinsRegistered = [] {
    Resources::RegisterBuiltin("Builtin/White", [] { return MakeWhite(); });
    Resources::RegisterBuiltin("Builtin/Brush", [] { return MakeBrush(); });
    return true;
}();

/// FromByte of every byte value, looked up by the bilinear sampler instead of divided.
const std::array<float, 256> TextureByteFloats = [] {
    std::array<float, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[static_cast<size_t>(b)] = FromByte(static_cast<uint8_t>(b));
    return t;
}();

/// A texel column or row of a repeating texture: ((i % n) + n) % n, without dividing for the
/// neighbours of a sample inside the texture.
int TextureRepeatIndex(int i, int n) {
    if (i >= 0 && i < n) return i;
    if (i == -1) return n - 1;
    if (i == n) return 0;
    return ((i % n) + n) % n;
}

// Repeat keeps the fractional part, so 1.25 becomes 0.25, -0.25 becomes 0.75 and 1.0 becomes 0.
// Clamp can return exactly 1, which Sample has to allow for.
float Wrap(float v, TextureWrap mode) {
    if (mode == TextureWrap::Clamp) return Mathf::Clamp01(v);
    return v - std::floor(v);
}

} // namespace

Texture::Texture(int width, int height, bool mipChain) {
    Resize(width, height, mipChain);
}

Texture::~Texture() {
    if (_drawPending) DropPendingDraw();
}

void Texture::RunPendingDraw() const {
    CpuCompositor::RunPending(*this);
}

void Texture::DropPendingDraw() const {
    CpuCompositor::DropPending(*this);
}

void Texture::RunDrawsReading() const {
    CpuCompositor::RunPendingReading(*this);
}

void Texture::MarkDrawnOnDevice() {
    _drawnOnDevice = true;
    if (!_lifetime) _lifetime = std::make_shared<char>(0);
}

void Texture::FetchFromDeviceNow() const {
    _drawnOnDevice = false;
    IRenderDevice* device = EngineContext::Current().devices.render;
    if (!device || !device->ReadTexels(*this, _mips[0])) {
        Log::Error("[Texture] " + name + ": the device that drew it no longer has its texels");
        return;
    }
    const_cast<Texture*>(this)->BuildMips();
}

void Texture::Resize(int width, int height, bool mipChain) {
    BeforeWrite();
    if (_drawPending) DropPendingDraw();
    _drawnOnDevice = false;
    _width = std::max(1, width);
    _height = std::max(1, height);
    _mips.clear();
    _mips.emplace_back(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0);
    if (mipChain) {
        int w = _width, h = _height;
        while (w > 1 || h > 1) {
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            _mips.emplace_back(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
        }
    }
    MarkChanged();
}

Color Texture::GetPixel(int x, int y) const {
    FetchFromDevice();
    return TexelAt(x, y);
}

Color Texture::TexelAt(int x, int y) const {
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    return LoadTexel(
        &_mips[0][(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4]);
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    FetchFromDevice();
    BeforeWrite();
    _drawnOnDevice = false;
    StoreTexel(&_mips[0][(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4],
               c);
}

std::vector<Color> Texture::GetPixels() const {
    FetchFromDevice();
    std::vector<Color> out;
    out.reserve(static_cast<size_t>(_width) * static_cast<size_t>(_height));
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x)
            out.push_back(TexelAt(x, y));
    return out;
}

bool Texture::SetPixels(const std::vector<Color>& colors) {
    size_t n = static_cast<size_t>(_width) * static_cast<size_t>(_height);
    if (colors.size() != n) {
        Log::Error("[Texture] " + name + ": SetPixels got " + std::to_string(colors.size()) +
                   " colours for " + std::to_string(_width) + " x " + std::to_string(_height) + " texels");
        return false;
    }
    uint8_t* p = OverwriteData().data();
    for (const Color& c : colors) {
        StoreTexel(p, c);
        p += 4;
    }
    return true;
}

void Texture::Fill(Color c) {
    uint8_t px[4];
    StoreTexel(px, c);
    auto& d = OverwriteData();
    for (size_t i = 0; i < d.size(); i += 4)
        std::copy(px, px + 4, d.begin() + static_cast<std::ptrdiff_t>(i));
}

void Texture::BuildMips() {
    int w = _width, h = _height;
    for (size_t level = 1; level < _mips.size(); ++level) {
        int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        const auto& src = _mips[level - 1];
        auto& dst = _mips[level];
        if (w % 2 == 0 && h % 2 == 0) {
            // Every 2 × 2 block lies inside the level: no edge to clamp at.
            const size_t rowBytes = static_cast<size_t>(w) * 4;
            uint8_t* out = dst.data();
            for (int y = 0; y < nh; ++y) {
                const uint8_t* r0 = src.data() + static_cast<size_t>(2 * y) * rowBytes;
                const uint8_t* r1 = r0 + rowBytes;
                for (int x = 0; x < nw; ++x, r0 += 8, r1 += 8, out += 4)
                    for (int ch = 0; ch < 4; ++ch)
                        out[ch] = static_cast<uint8_t>((r0[ch] + r0[ch + 4] + r1[ch] + r1[ch + 4] + 2) / 4);
            }
            w = nw;
            h = nh;
            continue;
        }
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x)
                for (int ch = 0; ch < 4; ++ch) {
                    int sum = 0;
                    for (int oy = 0; oy < 2; ++oy)
                        for (int ox = 0; ox < 2; ++ox) {
                            int sx = std::min(w - 1, x * 2 + ox), sy = std::min(h - 1, y * 2 + oy);
                            sum += src[(static_cast<size_t>(sy) * static_cast<size_t>(w) +
                                        static_cast<size_t>(sx)) *
                                           4 +
                                       static_cast<size_t>(ch)];
                        }
                    dst[(static_cast<size_t>(y) * static_cast<size_t>(nw) + static_cast<size_t>(x)) * 4 +
                        static_cast<size_t>(ch)] = static_cast<uint8_t>((sum + 2) / 4);
                }
        w = nw;
        h = nh;
    }
}

void Texture::Apply(bool updateMipmaps) {
    if (_drawnOnDevice) return; // the device's copy is newer than anything here
    if (updateMipmaps) BuildMips();
    MarkChanged();
}

bool Texture::ReadPixels(int x, int y, int width, int height, int destX, int destY) {
    auto fail = [&](const std::string& why) {
        Log::Error("[Texture] " + name + ": ReadPixels " + why);
        return false;
    };
    if (width <= 0 || height <= 0) return fail("needs a positive width and height");
    if (destX < 0 || destY < 0 || destX + width > _width || destY + height > _height)
        return fail("rectangle does not fit in the " + std::to_string(_width) + " x " +
                    std::to_string(_height) + " texture");
    std::vector<uint8_t> screen;
    const uint8_t* src = nullptr;
    int srcWidth = 0;
    if (RenderTexture* rt = RenderTexture::active()) {
        if (x < 0 || y < 0 || x + width > rt->width() || y + height > rt->height())
            return fail("rectangle leaves the active render target");
        // What a GPU device drew stays on it: copied there, with no read-back.
        if (rt->drawnOnDevice())
            if (IRenderDevice* device = EngineContext::Current().devices.render)
                if (device->CopyTexels(*rt, x, y, width, height, *this, destX, destY)) return true;
        src = rt->data().data();
        srcWidth = rt->width();
    } else {
        // The null device has no screen either: no device set reads nothing.
        IRenderDevice* device = EngineContext::Current().devices.render;
        if (!device || !device->ReadScreenPixels(x, y, width, height, screen))
            return fail("found no screen to read from");
        src = screen.data();
        srcWidth = width;
        x = y = 0;
    }
    FetchFromDevice();
    BeforeWrite();
    _drawnOnDevice = false;
    for (int row = 0; row < height; ++row) {
        const uint8_t* from =
            src + (static_cast<size_t>(y + row) * static_cast<size_t>(srcWidth) + static_cast<size_t>(x)) * 4;
        uint8_t* to = &_mips[0][(static_cast<size_t>(destY + row) * static_cast<size_t>(_width) +
                                 static_cast<size_t>(destX)) *
                                4];
        std::copy(from, from + static_cast<size_t>(width) * 4, to);
    }
    return true;
}

Texture::SampleTexels Texture::Locate(Vec2 uv) const {
    float u = Wrap(uv.x, wrapMode), v = Wrap(uv.y, wrapMode);
    SampleTexels at;
    if (filterMode == TextureFilter::Point) {
        at.xa = at.xb = std::clamp(static_cast<int>(u * static_cast<float>(_width)), 0, _width - 1);
        at.ya = at.yb = std::clamp(static_cast<int>(v * static_cast<float>(_height)), 0, _height - 1);
        return at;
    }
    float fx = u * static_cast<float>(_width) - 0.5f, fy = v * static_cast<float>(_height) - 0.5f;
    float x0f = std::floor(fx), y0f = std::floor(fy);
    at.tx = fx - x0f;
    at.ty = fy - y0f;
    int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
    // The four neighbours' columns and rows, wrapped or held at the edges.
    if (wrapMode == TextureWrap::Repeat) {
        at.xa = TextureRepeatIndex(x0, _width);
        at.xb = TextureRepeatIndex(x0 + 1, _width);
        at.ya = TextureRepeatIndex(y0, _height);
        at.yb = TextureRepeatIndex(y0 + 1, _height);
    } else {
        at.xa = std::clamp(x0, 0, _width - 1);
        at.xb = std::clamp(x0 + 1, 0, _width - 1);
        at.ya = std::clamp(y0, 0, _height - 1);
        at.yb = std::clamp(y0 + 1, 0, _height - 1);
    }
    return at;
}

Color Texture::Sample(Vec2 uv) const {
    return Blend(Locate(uv));
}

Color Texture::Blend(const SampleTexels& at) const {
    FetchFromDevice();
    const uint8_t* texels = _mips[0].data();
    const auto w = static_cast<size_t>(_width);
    auto texel = [texels, w](int xi, int yi) {
        const uint8_t* p = texels + (static_cast<size_t>(yi) * w + static_cast<size_t>(xi)) * 4;
        return Color{TextureByteFloats[p[0]], TextureByteFloats[p[1]], TextureByteFloats[p[2]],
                     TextureByteFloats[p[3]]};
    };
    if (filterMode == TextureFilter::Point) return texel(at.xa, at.ya);
    Color a = texel(at.xa, at.ya), b = texel(at.xb, at.ya), c = texel(at.xa, at.yb), d = texel(at.xb, at.yb);
    Color bottom = a + (b - a) * at.tx, top = c + (d - c) * at.tx;
    return bottom + (top - bottom) * at.ty;
}

Texture::TexelRect Texture::VisibleTexels() const {
    FetchFromDevice();
    TexelRect r{_width, _height, -1, -1};
    const uint8_t* p = _mips[0].data();
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x, p += 4)
            if (p[3] != 0) {
                r.x0 = std::min(r.x0, x);
                r.x1 = std::max(r.x1, x);
                r.y0 = std::min(r.y0, y);
                r.y1 = std::max(r.y1, y);
            }
    return r;
}

} // namespace engine

namespace engine {

// Runs after the declared fields are filled in. The mask size starts at 0, so a file that omits
// width or height is refused here, before memory is allocated for the texels.
bool Texture::OnLoaded(std::string& error) {
    if (_maskWidth < 1 || _maskHeight < 1 || _maskWidth > 1024 || _maskHeight > 1024) {
        error = "width and height must be between 1 and 1024, not " + std::to_string(_maskWidth) + " x " +
                std::to_string(_maskHeight);
        return false;
    }
    if (_maskRows.size() != static_cast<size_t>(_maskHeight)) {
        error = "alpha has " + std::to_string(_maskRows.size()) + " rows for a height of " +
                std::to_string(_maskHeight);
        return false;
    }
    Resize(_maskWidth, _maskHeight, true);
    for (int row = 0; row < _maskHeight; ++row) {
        const std::string& r = _maskRows[static_cast<size_t>(row)];
        if (r.size() != static_cast<size_t>(_maskWidth)) {
            error = "alpha row " + std::to_string(row) + " has " + std::to_string(r.size()) +
                    " texels for a width of " + std::to_string(_maskWidth);
            return false;
        }
        for (int x = 0; x < _maskWidth; ++x) {
            char c = r[static_cast<size_t>(x)];
            if (c < '0' || c > '9') {
                error = "alpha row " + std::to_string(row) + " has '" + std::string(1, c) + "' at " +
                        std::to_string(x) + ": texels are digits 0 to 9";
                return false;
            }
            // Content lists rows from the top while row 0 is the bottom, so the order is flipped:
            // with height 2, the first string fills y = 1. Digit 5 gives alpha 5/9, stored as byte
            // 142.
            SetPixel(x, _maskHeight - 1 - row, {1, 1, 1, static_cast<float>(c - '0') / 9.0f});
        }
    }
    // The text rows are no longer needed once the texels exist.
    _maskRows.clear();
    _maskRows.shrink_to_fit();
    name = resourcePath();
    Apply(true);
    return true;
}

} // namespace engine
