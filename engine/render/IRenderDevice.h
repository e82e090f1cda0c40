#pragma once
// What the frame hands its draw data to (FrameDrawList: the cameras in drawing order with
// their culled, sorted items). The GL device lives in platform/gl; headless runs use
// NullRenderDevice, which still composites orthographic render-texture cameras on the CPU so
// that paint works the same with or without a GPU.
#include "FrameDrawList.h"

#include <cstdint>
#include <vector>

namespace engine {

class Scene;
class Texture;

class IRenderDevice {
public:
    virtual ~IRenderDevice() = default;
    /// Draws one frame: render-texture cameras, then the screen, then the UI.
    virtual void Render(const FrameDrawList& frame) = 0;
    /// False for a device that draws only the cameras the CPU compositor draws, so that the
    /// frame builds no list for the others.
    virtual bool DrawsEveryCamera() const { return true; }
    /// Reads a rectangle of the last frame drawn to the screen as RGBA8 rows, bottom row
    /// first. False when this device has no screen (the null device) or the rectangle is
    /// outside it.
    virtual bool ReadScreenPixels(int /*x*/, int /*y*/, int /*width*/, int /*height*/,
                                  std::vector<uint8_t>& /*rgba*/) {
        return false;
    }
    /// Copies a rectangle of `source`, which this device drew, to texel (destX, destY) of
    /// `dest` on the device, its mips rebuilt there, and marks `dest` drawn on the device.
    /// False when this device cannot, and the caller copies on the CPU.
    virtual bool CopyTexels(const Texture& /*source*/, int /*x*/, int /*y*/, int /*width*/, int /*height*/,
                            Texture& /*dest*/, int /*destX*/, int /*destY*/) {
        return false;
    }
    /// Level 0 of a texture this device drew or copied into, RGBA8 rows bottom row first (for
    /// a CPU read of it). False when the device holds no texels of it.
    virtual bool ReadTexels(const Texture& /*texture*/, std::vector<uint8_t>& /*rgba*/) { return false; }
};

class NullRenderDevice : public IRenderDevice {
public:
    /// Draws nothing on screen; composites the cameras that the CPU can draw.
    void Render(const FrameDrawList& frame) override;
    bool DrawsEveryCamera() const override { return false; }
};

} // namespace engine
