#pragma once
// Readable RGBA texture, 8 bits per channel, with an optional mip chain. Pixels change on the
// CPU side (SetPixels, ReadPixels) and reach the GPU on Apply. A GPU device may draw or copy
// into a texture itself (MarkDrawnOnDevice): the device's texels are then the newest, and CPU
// reads fetch them back first, so a texture reads the same on every device. Row 0 is the bottom row;
// texture coordinate (0, 0) is the bottom-left corner. Built-in textures: "Builtin/White",
// "Builtin/Brush" (a soft white disc on transparent, for paint stamps).
//
// Content: {"asset": "Texture", "width": 4, "height": 2, "wrap": "Clamp",
//           "alpha": ["0990", "9999"]}: a white mask, one string a row from the top, one digit a
// texel giving its alpha in ninths (for brush shapes and other masks).
#include "DeviceResource.h"
#include "EnumField.h"
#include "core/Color.h"
#include "core/Vec2.h"
#include "resources/Asset.h"
#include "resources/FieldList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextureWrap { Repeat, Clamp };
ROLLPAINT_ENUM_NAMES(TextureWrap, "Repeat", "Clamp")
enum class TextureFilter { Point, Bilinear };

class Texture : public Asset, public DeviceResource {
public:
    Texture() : Texture(1, 1, false) {}
    Texture(int width, int height, bool mipChain = true);

    std::string name;
    TextureWrap wrapMode = TextureWrap::Repeat;
    TextureFilter filterMode = TextureFilter::Bilinear;

    int width() const { return _width; }
    int height() const { return _height; }
    bool hasMipChain() const { return _mips.size() > 1; }
    int mipmapCount() const { return static_cast<int>(_mips.size()); }
    /// RGBA8 rows of one mip level, bottom row first.
    const std::vector<uint8_t>& data(int mip = 0) const {
        FetchFromDevice();
        return _mips.at(static_cast<size_t>(mip));
    }
    std::vector<uint8_t>& mutableData() {
        FetchFromDevice();
        BeforeWrite();
        return _mips[0];
    }
    /// Level 0 for a caller that writes every texel: the device's newer texels are dropped,
    /// not fetched, and a draw of the CPU compositor still waiting to be laid down is dropped.
    std::vector<uint8_t>& OverwriteData() {
        BeforeWrite();
        _drawnOnDevice = false;
        if (_drawPending) DropPendingDraw();
        return _mips[0];
    }
    ~Texture() override;

    /// For GPU devices, after they drew or copied into this texture (all of its levels): the
    /// newest texels are the device's until the CPU overwrites them. Apply then has nothing to
    /// send.
    void MarkDrawnOnDevice();
    bool drawnOnDevice() const { return _drawnOnDevice; }
    /// Expires with the texture, so that a device knows which texels it must keep.
    std::weak_ptr<const void> lifetime() const { return _lifetime; }

    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    std::vector<Color> GetPixels() const;
    /// All texels of level 0, bottom row first; a wrong count is refused with an error logged.
    bool SetPixels(const std::vector<Color>& colors);
    void Fill(Color c);
    /// Sends the pixels to the GPU on its next frame, first rebuilding the mip levels.
    void Apply(bool updateMipmaps = true);
    /// Copies a rectangle of the active render target (RenderTexture::active(), or the screen
    /// when none is active) to texel (destX, destY). The texture changes on the GPU at Apply;
    /// a target the device drew is copied on the device, with no read-back.
    /// Returns false, with an error logged, when the rectangle leaves either image.
    bool ReadPixels(int x, int y, int width, int height, int destX, int destY);

    /// Level 0 at texture coordinate `uv` with this texture's wrap and filter modes.
    Color Sample(Vec2 uv) const;
    /// The texels Sample(uv) reads: columns xa, xb and rows ya, yb (one texel for point
    /// filtering) and the bilinear weights towards xb and yb.
    struct SampleTexels {
        int xa = 0, xb = 0, ya = 0, yb = 0;
        float tx = 0.0f, ty = 0.0f;
    };
    SampleTexels Locate(Vec2 uv) const;
    /// The colour of a located sample: Sample(uv) is Blend(Locate(uv)).
    Color Blend(const SampleTexels& at) const;
    /// The smallest rectangle of level-0 texels holding every texel whose alpha is not 0; empty
    /// when all are transparent. A sample reading only texels outside it is transparent.
    struct TexelRect {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool empty() const { return x1 < x0 || y1 < y0; }
        bool Touches(const SampleTexels& at) const {
            return ((at.xa >= x0 && at.xa <= x1) || (at.xb >= x0 && at.xb <= x1)) &&
                   ((at.ya >= y0 && at.ya <= y1) || (at.yb >= y0 && at.yb <= y1));
        }
    };
    TexelRect VisibleTexels() const;

    /// Builds a content mask texture from its alpha rows.
    bool OnLoaded(std::string& error) override;
    static void DeclareFields(FieldList<Texture>& f) {
        f.Add("width", &Texture::_maskWidth);
        f.Add("height", &Texture::_maskHeight);
        f.Add("wrap", &Texture::wrapMode);
        f.Add("alpha", &Texture::_maskRows);
    }

protected:
    void Resize(int width, int height, bool mipChain);
    void BuildMips();

private:
    friend class CpuCompositor;

    /// Brings the device's newer texels to the CPU (rebuilding the mips) when it has them, and
    /// lays down a draw of the CPU compositor that waits for them.
    void FetchFromDevice() const {
        if (_drawnOnDevice) FetchFromDeviceNow();
        if (_drawPending) RunPendingDraw();
    }
    void FetchFromDeviceNow() const;
    /// Before the CPU changes texels: draws waiting to read them are laid down first.
    void BeforeWrite() const {
        if (_pendingReaders > 0) RunDrawsReading();
    }
    void RunPendingDraw() const;
    void DropPendingDraw() const;
    void RunDrawsReading() const;
    /// A texel of level 0 as the CPU holds it, clamped to the edges.
    Color TexelAt(int x, int y) const;

    int _width = 1, _height = 1;
    // Mutable: a const read may first fetch the device's newer texels.
    mutable std::vector<std::vector<uint8_t>> _mips;
    mutable bool _drawnOnDevice = false;
    // The CPU compositor's waiting draws (CpuCompositor.h): one into this texture, and how
    // many read it.
    mutable bool _drawPending = false;
    mutable int _pendingReaders = 0;
    std::shared_ptr<const void> _lifetime; // made on the first MarkDrawnOnDevice
    // Content masks only: kept until OnLoaded builds the texels.
    int _maskWidth = 0, _maskHeight = 0;
    std::vector<std::string> _maskRows;
};

inline uint8_t ToByte(float v) {
    return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f);
}
inline float FromByte(uint8_t b) {
    return static_cast<float>(b) / 255.0f;
}
/// One RGBA8 texel at `p`.
inline Color LoadTexel(const uint8_t* p) {
    return {FromByte(p[0]), FromByte(p[1]), FromByte(p[2]), FromByte(p[3])};
}
inline void StoreTexel(uint8_t* p, Color c) {
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

} // namespace engine
