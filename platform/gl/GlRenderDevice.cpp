#include "GlRenderDevice.h"

#include "core/Scene.h"
#include "render/Camera.h"
#include "render/CpuCompositor.h"
#include "render/Light.h"
#include "render/RenderMath.h"
#include "render/RenderSettings.h"
#include "runtime/Screen.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

namespace platform {

using namespace engine;

namespace {
constexpr int InstanceFloats = 16 + 9; // model matrix, normal matrix
constexpr uint64_t EvictAfterFrames = 120;

template <class T> void Fill(GLuint buffer, const std::vector<T>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(),
                 GL_STATIC_DRAW);
}
} // namespace

std::unique_ptr<GlRenderDevice> GlRenderDevice::Create(std::string& error) {
    std::unique_ptr<GlRenderDevice> d(new GlRenderDevice());
    d->_gles = !GlIsDesktop();
    if (GlVersion() < (d->_gles ? 30 : 33)) {
        error = "needs OpenGL 3.3 or OpenGL ES 3.0, the context has version " + std::to_string(GlVersion());
        return nullptr;
    }
    d->_program = BuildProgram(d->_gles, error);
    if (!d->_program.id) return nullptr;
    glGenBuffers(1, &d->_instanceBuffer);
    glGenTextures(1, &d->_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, d->_whiteTexture);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return d;
}

GlRenderDevice::~GlRenderDevice() {
    for (auto& [uid, m] : _meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(5, m.buffers);
    }
    for (auto& [uid, t] : _textures)
        glDeleteTextures(1, &t.id);
    glDeleteBuffers(1, &_instanceBuffer);
    glDeleteTextures(1, &_whiteTexture);
    if (_program.id) glDeleteProgram(_program.id);
}

void GlRenderDevice::SetOutput(GLuint framebuffer, int width, int height) {
    _outputFbo = framebuffer;
    _outputWidth = std::max(1, width);
    _outputHeight = std::max(1, height);
}

GlRenderDevice::GpuMesh& GlRenderDevice::Upload(const Mesh& mesh) {
    GpuMesh& g = _meshes[mesh.uid()];
    g.lastUsed = _frame;
    if (g.vao && g.version == mesh.version()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(5, g.buffers);
    }
    g.version = mesh.version();
    glBindVertexArray(g.vao);
    size_t n = mesh.vertices().size();
    Fill(g.buffers[0], mesh.vertices());
    glEnableVertexAttribArray(GlAttrib::Position);
    glVertexAttribPointer(GlAttrib::Position, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    if (mesh.normals().size() == n) {
        Fill(g.buffers[1], mesh.normals());
        glEnableVertexAttribArray(GlAttrib::Normal);
        glVertexAttribPointer(GlAttrib::Normal, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    } else {
        glDisableVertexAttribArray(GlAttrib::Normal);
    }
    if (mesh.uv().size() == n) {
        Fill(g.buffers[2], mesh.uv());
        glEnableVertexAttribArray(GlAttrib::Uv);
        glVertexAttribPointer(GlAttrib::Uv, 2, GL_FLOAT, GL_FALSE, sizeof(Vec2), nullptr);
    } else {
        glDisableVertexAttribArray(GlAttrib::Uv);
    }
    g.hasColors = mesh.colors().size() == n;
    if (g.hasColors) {
        Fill(g.buffers[3], mesh.colors());
        glEnableVertexAttribArray(GlAttrib::Color);
        glVertexAttribPointer(GlAttrib::Color, 4, GL_FLOAT, GL_FALSE, sizeof(Color), nullptr);
    } else {
        glDisableVertexAttribArray(GlAttrib::Color);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.buffers[4]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.triangles().size() * sizeof(int)),
                 mesh.triangles().data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(mesh.triangles().size());
    // Instance columns come from the shared instance buffer, one step per instance.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    for (GLuint i = 0; i < 7; ++i) {
        glEnableVertexAttribArray(GlAttrib::Model + i);
        glVertexAttribDivisor(GlAttrib::Model + i, 1);
    }
    glBindVertexArray(0);
    return g;
}

GLuint GlRenderDevice::Upload(const Texture* texture) {
    if (!texture) return _whiteTexture;
    GpuTexture& g = _textures[texture->uid()];
    g.lastUsed = _frame;
    if (g.id && g.version == texture->version()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    g.version = texture->version();
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int w = texture->width(), h = texture->height();
    for (int level = 0; level < texture->mipmapCount(); ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture->data(level).data());
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, texture->mipmapCount() - 1);
    bool point = texture->filterMode == TextureFilter::Point;
    GLint minFilter = point ? GL_NEAREST : (texture->hasMipChain() ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    GLint wrap = texture->wrapMode == TextureWrap::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return g.id;
}

void GlRenderDevice::Evict() {
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        if (_frame - it->second.lastUsed > EvictAfterFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(5, it->second.buffers);
            it = _meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (_frame - it->second.lastUsed > EvictAfterFrames) {
            glDeleteTextures(1, &it->second.id);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderDevice::Render(Scene& scene) {
    ++_frame;
    _stats = FrameStats();
    int rw = Screen::renderWidth(), rh = Screen::renderHeight();
    _scene.Resize(rw, rh);
    glBindFramebuffer(GL_FRAMEBUFFER, _scene.id());
    glViewport(0, 0, rw, rh);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    for (Camera* camera : Camera::DrawingOrder(scene)) {
        if (RenderTexture* target = camera->targetTexture().get()) {
            if (CpuCompositor::Handles(*camera)) {
                _list.Build(scene, *camera);
                CpuCompositor::Render(*camera, _list);
                continue;
            }
            target->Create();
            _offscreen.Resize(target->width(), target->height());
            glBindFramebuffer(GL_FRAMEBUFFER, _offscreen.id());
            // Drawn fresh each frame: without a solid clear it starts transparent.
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            DrawCamera(scene, *camera, target->width(), target->height());
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, target->width(), target->height(), GL_RGBA, GL_UNSIGNED_BYTE,
                         target->mutableData().data());
            target->MarkRendered();
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, _scene.id());
            DrawCamera(scene, *camera, rw, rh);
        }
    }

    glBindFramebuffer(GL_READ_FRAMEBUFFER, _scene.id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _outputFbo);
    glBlitFramebuffer(0, 0, rw, rh, 0, 0, _outputWidth, _outputHeight, GL_COLOR_BUFFER_BIT,
                      rw == _outputWidth && rh == _outputHeight ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, _outputFbo);
    if (_frame % 60 == 0) Evict();
}

void GlRenderDevice::DrawCamera(Scene& scene, const Camera& camera, int width, int height) {
    glViewport(0, 0, width, height);
    GLbitfield clear = 0;
    if (camera.clearFlags == CameraClearFlags::SolidColor) {
        Color bg = camera.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    } else if (camera.clearFlags == CameraClearFlags::Depth) {
        clear = GL_DEPTH_BUFFER_BIT;
    }
    glDepthMask(GL_TRUE);
    if (clear) glClear(clear);

    _list.Build(scene, camera);
    const auto& items = _list.items();
    if (items.empty()) return;

    // Per-instance columns for the whole list, uploaded once.
    _instanceData.resize(items.size() * InstanceFloats);
    for (size_t i = 0; i < items.size(); ++i) {
        float* out = &_instanceData[i * InstanceFloats];
        const float* m = glm::value_ptr(items[i].model);
        std::copy(m, m + 16, out);
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(items[i].model)));
        const float* n = glm::value_ptr(nm);
        std::copy(n, n + 9, out + 16);
    }
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceData.size() * sizeof(float)),
                 _instanceData.data(), GL_STREAM_DRAW);

    glUseProgram(_program.id);
    glUniformMatrix4fv(_program.view, 1, GL_FALSE, glm::value_ptr(camera.worldToCameraMatrix()));
    glUniformMatrix4fv(_program.projection, 1, GL_FALSE, glm::value_ptr(camera.projectionMatrix()));
    SceneLighting lighting = RenderSettings::Of(scene);
    const Light* light = Light::Find(scene);
    Vec3 toLight = light ? -light->transform().forward() : Vec3::Up();
    Color lc = light ? light->color * light->intensity : Color::Black();
    glUniform3f(_program.lightDirection, toLight.x, toLight.y, toLight.z);
    glUniform3f(_program.lightColor, lc.r, lc.g, lc.b);
    glUniform3f(_program.ambient, lighting.ambientLight.r, lighting.ambientLight.g, lighting.ambientLight.b);
    glUniform3f(_program.fogRange, lighting.fogStartDistance, lighting.fogEndDistance,
                lighting.fog ? 1.0f : 0.0f);
    glUniform3f(_program.fogColor, lighting.fogColor.r, lighting.fogColor.g, lighting.fogColor.b);
    glUniform1i(_program.mainTexture, 0);
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    const Material* bound = nullptr;
    for (size_t start = 0; start < items.size();) {
        const DrawItem& first = items[start];
        size_t end = start + 1;
        if (!first.blended())
            while (end < items.size() && items[end].mesh == first.mesh &&
                   items[end].material == first.material && items[end].doubleSided == first.doubleSided)
                ++end;
        const Material& m = *first.material;
        if (&m != bound) {
            bound = &m;
            Color c = m.color();
            glUniform4f(_program.color, c.r, c.g, c.b, c.a);
            Vec2 tiling = m.mainTextureScale(), offset = m.mainTextureOffset();
            glUniform4f(_program.textureTransform, tiling.x, tiling.y, offset.x, offset.y);
            float scale = m.brushScale();
            glUniform1f(_program.brushScale, scale > 1e-4f ? scale : 1e-4f);
            glUniform1i(_program.lit, m.lit() ? 1 : 0);
            glBindTexture(GL_TEXTURE_2D, Upload(m.mainTexture().get()));
            if (m.blended()) {
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
        }
        if (first.doubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);

        GpuMesh& g = Upload(*first.mesh);
        glBindVertexArray(g.vao);
        if (!g.hasColors) glVertexAttrib4f(GlAttrib::Color, 1, 1, 1, 1);
        glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
        const GLsizei stride = InstanceFloats * sizeof(float);
        const size_t base = start * InstanceFloats * sizeof(float);
        for (GLuint col = 0; col < 4; ++col)
            glVertexAttribPointer(GlAttrib::Model + col, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + col * 4 * sizeof(float)));
        for (GLuint col = 0; col < 3; ++col)
            glVertexAttribPointer(GlAttrib::NormalMatrix + col, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + (16 + col * 3) * sizeof(float)));
        auto count = static_cast<GLsizei>(end - start);
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++_stats.drawCalls;
        _stats.instances += count;
        _stats.triangles += static_cast<long long>(g.indexCount / 3) * count;
        start = end;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

bool GlRenderDevice::ReadScreenPixels(int x, int y, int width, int height, std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > _outputWidth || y + height > _outputHeight)
        return false;
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _outputFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return true;
}

} // namespace platform
