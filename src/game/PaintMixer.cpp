#include "game/PaintMixer.h"

#include "core/Log.h"
#include "core/SceneObject.h"
#include "resources/ComponentRegistry.h"

namespace game {

ROLLPAINT_COMPONENT(PaintMixer)

const int PaintMixer::TagColor = engine::Material::PropertyToID("_Color");
const int PaintMixer::TagMainTex = engine::Material::PropertyToID("_MainTex");
const int PaintMixer::TagScale = engine::Material::PropertyToID("_Scale");

void PaintMixer::DeclareFields(engine::FieldList<PaintMixer>& f) {
    f.Add("_camera", &PaintMixer::_camera);
    f.Add("_main", &PaintMixer::_main);
    f.Add("_sub", &PaintMixer::_sub);
}

void PaintMixer::Init() {
    engine::Camera* camera = _camera.get();
    engine::Renderer *main = _main.get(), *sub = _sub.get();
    if (!camera || !main || !sub) {
        engine::Log::Error("[PaintMixer] " + sceneObject().Path() +
                           ": the capture rig needs _camera, _main and _sub");
        return;
    }
    _mainMaterial = main->material();
    _subMaterial = sub->material();
    _renderTexture = std::make_shared<engine::RenderTexture>(Size, Size, 16);
    _renderTexture->name = "PaintTarget";
    _renderTexture->Create();
    camera->SetTargetTexture(_renderTexture);
    // Nothing to draw until the first stamp: the target is wiped white by Clear below.
    camera->SetEnabled(false);
    // Only ever drawn texel for texel by the canvas quad: no mip chain to rebuild per stamp.
    _mainTexture = std::make_shared<engine::Texture>(Size, Size, false);
    _mainTexture->name = "Paint";
    _whitePixels.assign(static_cast<size_t>(Size) * Size, engine::Color::White());
    _mainMaterial->SetTexture(TagMainTex, _mainTexture);
    Clear();
}

namespace {

void PaintMixerDigest(uint64_t& digest, const float* values, size_t count) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(values);
    for (size_t i = 0; i < count * sizeof(float); ++i) {
        digest ^= bytes[i];
        digest *= 1099511628211ull;
    }
}

} // namespace

void PaintMixer::Clear() {
    if (!initialized()) return;
    const float marker = -1.0f;
    PaintMixerDigest(_strokeDigest, &marker, 1);
    if (engine::Renderer* sub = _sub.get()) sub->sceneObject().SetActive(false);
    engine::Texture white(1, 1, false);
    white.SetPixel(0, 0, engine::Color::White());
    white.Apply(false);
    engine::Graphics::Blit(white, *_renderTexture);
    _mainTexture->SetPixels(_whitePixels);
    _mainTexture->Apply(false);
}

void PaintMixer::Draw(engine::Vec2 uv, engine::Color color, float scale) {
    if (!initialized()) return;
    const float stroke[] = {uv.x, uv.y, color.r, color.g, color.b, color.a, scale};
    PaintMixerDigest(_strokeDigest, stroke, sizeof stroke / sizeof stroke[0]);
    if (engine::Renderer* sub = _sub.get()) sub->sceneObject().SetActive(true);
    _subMaterial->SetColor(TagColor, color);
    _subMaterial->SetTextureOffset(TagMainTex, {0.5f - uv.x, 0.5f - uv.y});
    _subMaterial->SetFloat(TagScale, scale);
    ++_pendingCaptures;
    if (engine::Camera* camera = _camera.get()) camera->SetEnabled(true);
    StartRoutine(CoCapture());
}

bool PaintMixer::brushShown() const {
    engine::Renderer* sub = _sub.get();
    return sub && sub->sceneObject().activeSelf();
}

bool PaintMixer::capturing() const {
    engine::Camera* camera = _camera.get();
    return camera && camera->enabled();
}

engine::Routine PaintMixer::CoCapture() {
    co_yield nullptr;
    engine::RenderTexture* previous = engine::RenderTexture::active();
    engine::RenderTexture::SetActive(_renderTexture.get());
    _mainTexture->ReadPixels(0, 0, _mainTexture->width(), _mainTexture->height(), 0, 0);
    _mainTexture->Apply(false);
    engine::RenderTexture::SetActive(previous);
    if (--_pendingCaptures > 0) co_return;
    // One more frame shows the brush over its kept copy, which every later frame would
    // render again unchanged until the next Draw: the capture camera rests until then.
    co_yield nullptr;
    if (_pendingCaptures == 0)
        if (engine::Camera* camera = _camera.get()) camera->SetEnabled(false);
}

// A stopped routine never reaches its decrement, and a leftover count would keep later captures
// from getting down to zero.
void PaintMixer::OnDisable() {
    // Deactivation ends the captures still waiting; the next Draw starts the camera again.
    _pendingCaptures = 0;
}

void PaintMixer::OnDestroy() {
    // The active target is known by raw pointer, so it is unset before this component gives up its
    // share.
    if (_renderTexture && engine::RenderTexture::active() == _renderTexture.get())
        engine::RenderTexture::SetActive(nullptr);
    _renderTexture.reset();
    _mainMaterial.reset();
    _subMaterial.reset();
    _mainTexture.reset();
}

} // namespace game
