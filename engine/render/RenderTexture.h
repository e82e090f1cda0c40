#pragma once
// A texture a camera draws into. Its pixels stay readable on the CPU: the null device
// composites orthographic cameras into them directly; a GPU device draws into its own copy and
// hands the texels over only when the CPU reads them (see Texture::MarkDrawnOnDevice).
#include "Texture.h"
#include "resources/FieldList.h"

namespace engine {

class RenderTexture : public Texture {
public:
    RenderTexture() : RenderTexture(256, 256) {}
    RenderTexture(int width, int height, int depthBits = 16);

    int depth() const { return _depthBits; }
    /// Allocates the pixels now (they start transparent black). Idempotent.
    void Create();
    bool IsCreated() const { return _created; }
    void Release();

    /// The target ReadPixels reads from; null is the screen.
    static RenderTexture* active() { return _active; }
    static void SetActive(RenderTexture* target) { _active = target; }

    /// After a camera or blit wrote the pixels: devices refresh their copy.
    void MarkRendered() { MarkChanged(); }

    bool OnLoaded(std::string& error) override;
    static void DeclareFields(FieldList<RenderTexture>& f) {
        f.Add("width", &RenderTexture::_requestedWidth);
        f.Add("height", &RenderTexture::_requestedHeight);
        f.Add("depth", &RenderTexture::_depthBits);
    }
    ~RenderTexture() override;

private:
    int _requestedWidth = 256, _requestedHeight = 256;
    int _depthBits = 16;
    bool _created = false;
    static inline RenderTexture* _active = nullptr;
};

/// Copies between textures on the CPU.
class Graphics {
public:
    /// Stretches `source` over the whole of `target` (bilinear), as a full-target copy.
    static void Blit(const Texture& source, RenderTexture& target);
};

} // namespace engine
