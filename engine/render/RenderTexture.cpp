#include "RenderTexture.h"

#include "resources/ComponentRegistry.h"

namespace engine {

ROLLPAINT_ASSET(RenderTexture)

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : Texture(1, 1, false), _requestedWidth(width), _requestedHeight(height), _depthBits(depthBits) {
    wrapMode = TextureWrap::Clamp;
}

RenderTexture::~RenderTexture() {
    // Keeps the shared active pointer from outliving its texture.
    if (_active == this) _active = nullptr;
}

void RenderTexture::Create() {
    if (_created) return;
    Resize(_requestedWidth, _requestedHeight, false);
    _created = true;
}

void RenderTexture::Release() {
    if (!_created) return;
    Resize(1, 1, false);
    _created = false;
}

bool RenderTexture::OnLoaded(std::string& error) {
    // Checked before Create, so that a size out of range is never allocated.
    if (_requestedWidth < 1 || _requestedHeight < 1 || _requestedWidth > 8192 || _requestedHeight > 8192) {
        error = "width and height must be between 1 and 8192, not " + std::to_string(_requestedWidth) +
                " x " + std::to_string(_requestedHeight);
        return false;
    }
    if (_depthBits != 0 && _depthBits != 16 && _depthBits != 24 && _depthBits != 32) {
        error = "depth must be 0, 16, 24 or 32 bits, not " + std::to_string(_depthBits);
        return false;
    }
    name = resourcePath();
    Create();
    return true;
}

void Graphics::Blit(const Texture& source, RenderTexture& target) {
    target.Create();
    int w = target.width(), h = target.height();
    uint8_t* p = target.OverwriteData().data();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, p += 4)
            StoreTexel(p, source.Sample({(static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                                         (static_cast<float>(y) + 0.5f) / static_cast<float>(h)}));
    target.MarkRendered();
}

} // namespace engine
