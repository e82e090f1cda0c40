#include "GlRenderDevice.h"

#include "core/Bounds.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/Screen.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/Mesh.h"
#include "render/RenderMath.h"
#include "render/RenderSettings.h"
#include "render/RenderTexture.h"
#include "render/TexelReach.h"
#include "ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

namespace platform {

using namespace engine;

namespace {
constexpr uint64_t EvictAfterFrames = 120;
constexpr size_t InstanceBytes = sizeof(glm::mat4);

/// False when the matrix scales unevenly or skews, so that its upper 3 × 3 would bend normals:
/// its columns must be orthogonal and of one length.
bool ScalesUniformly(const glm::mat4& m) {
    // Works on squared lengths, so no roots are needed, and the tolerance is relative to the
    // longest column. A scale of (2, 2, 2) gives 4, 4, 4 and passes; (1, 1, 1.01) gives a
    // difference of 0.0201 against a tolerance of about 0.0001 and fails.
    glm::vec3 x(m[0]), y(m[1]), z(m[2]);
    float xx = glm::dot(x, x), yy = glm::dot(y, y), zz = glm::dot(z, z);
    float tolerance = 1e-4f * std::max({xx, yy, zz});
    return std::fabs(xx - yy) <= tolerance && std::fabs(xx - zz) <= tolerance &&
           std::fabs(glm::dot(x, y)) <= tolerance && std::fabs(glm::dot(x, z)) <= tolerance &&
           std::fabs(glm::dot(y, z)) <= tolerance;
}

/// The farthest any point of `bounds` lies from `eye` once placed by `model` (a bounding sphere's).
float FarthestFrom(const Vec3& eye, const Bounds& bounds, const glm::mat4& model) {
    const glm::vec4 c = model * glm::vec4(bounds.center.x, bounds.center.y, bounds.center.z, 1.0f);
    const float stretch = std::sqrt(std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                                              glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                                              glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
    const glm::vec3 d = glm::vec3(c) - glm::vec3(eye.x, eye.y, eye.z);
    return std::sqrt(glm::dot(d, d)) + bounds.extents.Magnitude() * stretch;
}

// Leaves the buffer bound to GL_ARRAY_BUFFER, which the glVertexAttribPointer call after each use
// relies on to record its source.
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
    // The richest and the plainest variant now, so that a context that cannot build them
    // fails here; the others are built when first drawn with.
    constexpr unsigned all = ShaderFeature::Count - 1;
    for (unsigned features : {all, 0u}) {
        d->_programs[features] = BuildProgram(d->_gles, features, error);
        if (!d->_programs[features].id) return nullptr;
    }
    glGenBuffers(1, &d->_instanceBuffer);
    GlRenderDevice* device = d.get();
    d->_ui = GlUiRenderer::Create(
        d->_gles, [device](const Texture* t) { return device->Upload(t); }, error);
    if (!d->_ui) return nullptr;
    d->_scaler = GlFrameScaler::Create(d->_gles, error);
    if (!d->_scaler) return nullptr;
    return d;
}

GlRenderDevice::~GlRenderDevice() {
    for (auto& [uid, m] : _meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(5, m.buffers);
    }
    for (auto& [uid, t] : _textures) {
        // Texels only this device has go back to their textures, which outlive it.
        if (t.HoldsNewest()) {
            auto* texture = const_cast<Texture*>(t.texture);
            std::vector<uint8_t> texels;
            if (ReadTexels(*texture, texels) && texels.size() == texture->OverwriteData().size()) {
                texture->OverwriteData() = std::move(texels);
                texture->Apply(true);
            }
        }
        DeleteTexture(t);
    }
    if (_readFbo) glDeleteFramebuffers(1, &_readFbo);
    glDeleteBuffers(1, &_instanceBuffer);
    for (GLsync& fence : _inFlight)
        if (fence) glDeleteSync(fence);
    for (const GlProgram& p : _programs)
        if (p.id) glDeleteProgram(p.id);
}

// The returned pointer refers to an array element, so it stays valid for the device's lifetime. A
// failed variant is remembered, so it is compiled and logged once rather than on every draw that
// asks for it.
const GlProgram* GlRenderDevice::Program(unsigned features) {
    GlProgram& p = _programs[features];
    if (p.id) return &p;
    if (_programFailed[features]) return nullptr;
    p = BuildProgram(_gles, features, _buildError);
    if (p.id) return &p;
    _programFailed[features] = true;
    Log::Error("[GlRenderDevice] shader variant " + std::to_string(features) +
               " does not build: " + _buildError);
    return nullptr;
}

void GlRenderDevice::SetOutput(GLuint framebuffer, int width, int height) {
    _outputWidth = std::max(1, width);
    _outputHeight = std::max(1, height);
    // The size above is taken on every call, but the depth query below runs only when the
    // framebuffer changes.
    if (_outputKnown && framebuffer == _outputFbo) return; // windows set it every frame
    _outputFbo = framebuffer;
    _outputKnown = true;
    // Whether screen cameras can draw straight into it: only with a depth buffer.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // GL names the depth buffer of framebuffer 0 differently from the attachment of a framebuffer
    // object, and the wrong name is an error.
    GLenum depth = framebuffer ? GL_DEPTH_ATTACHMENT : GL_DEPTH;
    GLint type = GL_NONE, bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, depth, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &type);
    if (type != GL_NONE)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, depth, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                              &bits);
    // Drains the error queue, so that a refused query is not blamed on a later call; the bound of
    // 8 ends the loop even if errors keep coming, as they can on a lost context.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
        // A driver that refuses the query leaves an error; drawing through the scaled copy is safe.
        bits = 0;
    }
    _outputHasDepth = bits >= 16;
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
    g.faceNormals = HasFaceNormals(mesh);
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
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(GlAttrib::Model + i);
        glVertexAttribDivisor(GlAttrib::Model + i, 1);
    }
    glBindVertexArray(0);
    return g;
}

bool GlRenderDevice::HasFaceNormals(const Mesh& mesh) {
    const std::vector<Vec3>& normals = mesh.normals();
    const std::vector<int>& triangles = mesh.triangles();
    if (normals.size() != mesh.vertices().size() || triangles.empty()) return false;
    constexpr float Same = 1e-5f; // per component, on unit normals
    auto alike = [](const Vec3& a, const Vec3& b) {
        return std::fabs(a.x - b.x) <= Same && std::fabs(a.y - b.y) <= Same && std::fabs(a.z - b.z) <= Same;
    };
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int i = triangles[t], j = triangles[t + 1], k = triangles[t + 2];
        const auto count = static_cast<int>(normals.size());
        if (i < 0 || j < 0 || k < 0 || i >= count || j >= count || k >= count) return false;
        if (!alike(normals[i], normals[j]) || !alike(normals[i], normals[k])) return false;
    }
    return true;
}

GLuint GlRenderDevice::Upload(const Texture* texture) {
    if (!texture) return 0;
    GpuTexture& g = _textures[texture->uid()];
    g.lastUsed = _frame;
    if (g.id && (g.version == texture->version() || texture->drawnOnDevice())) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    g.version = texture->version();
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int w = texture->width(), h = texture->height();
    g.width = w;
    g.height = h;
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

void GlRenderDevice::DeleteTexture(GpuTexture& g) {
    glDeleteTextures(1, &g.id);
    if (g.fbo) glDeleteFramebuffers(1, &g.fbo);
    if (g.depth) glDeleteRenderbuffers(1, &g.depth);
}

void GlRenderDevice::MarkDrawn(const Texture& texture, GpuTexture& g) {
    // Drawing changes no version: the CPU copy is older, not newer, than this one.
    const_cast<Texture&>(texture).MarkDrawnOnDevice();
    g.texture = &texture;
    g.lifetime = texture.lifetime();
    g.version = texture.version();
}

bool GlRenderDevice::BrushBox(const DrawItem& item, const Texture& texture, GpuTexture& g, const float uv[4],
                              int width, int height, int box[4]) {
    const Mesh& mesh = *item.mesh;
    const Color tint = item.material->color();
    // The GPU's copy must be the CPU's (its visible texels are read there), clamped, and the
    // colours finite: a transparent sample of a finite colour blends to what is there.
    if (texture.drawnOnDevice() || texture.wrapMode != TextureWrap::Clamp || mesh.uv().empty() ||
        !std::isfinite(tint.r) || !std::isfinite(tint.g) || !std::isfinite(tint.b) || !std::isfinite(tint.a))
        return false;
    for (const Color& c : mesh.colors())
        if (!std::isfinite(c.r) || !std::isfinite(c.g) || !std::isfinite(c.b) || !std::isfinite(c.a))
            return false;
    if (g.visibleFor != g.version) {
        g.visible = texture.VisibleTexels();
        g.visibleFor = g.version;
    }
    const glm::mat4 mvp = _camera.viewProjection * item.model;
    const std::vector<Vec3>& vertices = mesh.vertices();
    const std::vector<int>& triangles = mesh.triangles();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    int x0 = width, x1 = -1, y0 = height, y1 = -1;
    for (size_t k = 0; k + 2 < triangles.size(); k += 3) {
        Vec2 p[3], t[3];
        for (int c = 0; c < 3; ++c) {
            const auto i = static_cast<size_t>(triangles[k + static_cast<size_t>(c)]);
            const glm::vec4 clip = mvp * glm::vec4(ToGlm(vertices[i]), 1.0f);
            if (!(clip.w > 0.0f)) return false;
            p[c] = {(clip.x / clip.w + 1.0f) * 0.5f * w, (clip.y / clip.w + 1.0f) * 0.5f * h};
            const Vec2 m = mesh.uv()[i];
            t[c] = {m.x * uv[0] + uv[2], m.y * uv[1] + uv[3]};
        }
        // The mip level the draw may sample: texels per pixel along x and y, bounded above.
        const float e = p[1].x - p[0].x, f = p[2].x - p[0].x, gy = p[1].y - p[0].y, hy = p[2].y - p[0].y;
        const float det = e * hy - f * gy;
        if (!std::isfinite(det) || std::fabs(det) < 1e-6f) continue; // no pixels
        const float du = t[1].x - t[0].x, dv = t[2].x - t[0].x, su = t[1].y - t[0].y, sv = t[2].y - t[0].y;
        // [dt/dx dt/dy] = [t1 - t0, t2 - t0] · [p1 - p0, p2 - p0]⁻¹.
        const float uX = (du * hy - dv * gy) / det, uY = (dv * e - du * f) / det;
        const float vX = (su * hy - sv * gy) / det, vY = (sv * e - su * f) / det;
        const float rho =
            std::max(std::fabs(uX) * tw + std::fabs(vX) * th, std::fabs(uY) * tw + std::fabs(vY) * th);
        int level = 0;
        if (texture.hasMipChain() && texture.filterMode != TextureFilter::Point && rho > 1.0f)
            level = std::min(static_cast<int>(std::ceil(std::log2(rho))) + 1, texture.mipmapCount() - 1);
        Vec2 lo, hi;
        if (!VisibleTexCoordBounds(g.visible, texture.width(), texture.height(), level, lo, hi)) return false;
        int bx0 = static_cast<int>(std::floor(std::min({p[0].x, p[1].x, p[2].x})));
        int bx1 = static_cast<int>(std::ceil(std::max({p[0].x, p[1].x, p[2].x})));
        int by0 = static_cast<int>(std::floor(std::min({p[0].y, p[1].y, p[2].y})));
        int by1 = static_cast<int>(std::ceil(std::max({p[0].y, p[1].y, p[2].y})));
        NarrowToTexCoords(p, t, lo, hi, bx0, bx1, by0, by1);
        if (bx0 > bx1 || by0 > by1) continue;
        x0 = std::min(x0, bx0);
        x1 = std::max(x1, bx1);
        y0 = std::min(y0, by0);
        y1 = std::max(y1, by1);
    }
    box[0] = std::max(x0, 0);
    box[1] = std::max(y0, 0);
    box[2] = std::min(x1, width - 1);
    box[3] = std::min(y1, height - 1);
    if (box[0] > box[2] || box[1] > box[3]) { // it changes no pixel: an empty box
        box[0] = box[1] = 0;
        box[2] = box[3] = -1;
    }
    return true;
}

GLuint GlRenderDevice::TargetFramebuffer(const Texture& target) {
    Upload(&target); // the CPU's texels, when they changed since this device last drew
    GpuTexture& g = _textures[target.uid()];
    if (!g.fbo) {
        glGenFramebuffers(1, &g.fbo);
        glGenRenderbuffers(1, &g.depth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    // Attached again whenever the texture was given another size.
    if (g.fboWidth != g.width || g.fboHeight != g.height) {
        g.fboWidth = g.width;
        g.fboHeight = g.height;
        glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, g.width, g.height);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.id, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("[GlRenderDevice] cannot draw into " + target.name);
    }
    return g.fbo;
}

bool GlRenderDevice::CopyTexels(const Texture& source, int x, int y, int width, int height, Texture& dest,
                                int destX, int destY) {
    auto from = _textures.find(source.uid());
    if (from == _textures.end() || !from->second.fbo) return false;
    const GLuint fbo = from->second.fbo;
    GLuint to = Upload(&dest); // keeps the texels outside the rectangle
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, to);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, destX, destY, x, y, width, height);
    if (dest.hasMipChain()) glGenerateMipmap(GL_TEXTURE_2D);
    glBindFramebuffer(GL_FRAMEBUFFER, _outputFbo);
    MarkDrawn(dest, _textures[dest.uid()]);
    return true;
}

bool GlRenderDevice::ReadTexels(const Texture& texture, std::vector<uint8_t>& rgba) {
    auto it = _textures.find(texture.uid());
    if (it == _textures.end()) return false;
    const GpuTexture& g = it->second;
    GLuint fbo = g.fbo;
    if (!fbo) {
        if (!_readFbo) glGenFramebuffers(1, &_readFbo);
        fbo = _readFbo;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.id, 0);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    rgba.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, g.width, g.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, _outputFbo);
    return true;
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
        if (_frame - it->second.lastUsed > EvictAfterFrames && !it->second.HoldsNewest()) {
            DeleteTexture(it->second);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderDevice::Render(const FrameDrawList& frame) {
    Scene& scene = frame.scene();
    ++_frame;
    // At most FramesInFlight frames queued: an offscreen output is never swapped, so nothing
    // else stops the driver from gathering frame after frame in memory.
    if (GLsync& done = _inFlight[_frame % FramesInFlight]) {
#ifndef __EMSCRIPTEN__ // the browser paces frames itself and allows no waiting
        glClientWaitSync(done, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000); // 1 s at most
#endif
        glDeleteSync(done);
        done = nullptr;
    }
    _stats = FrameStats();
    _instanceOffset = 0;
    // Every camera's instances in one upload before any draw, so that no camera's upload has to
    // wait for the draws of the one before.
    FillInstances(frame.items().data(), frame.items().size());
    int rw = Screen::renderWidth(), rh = Screen::renderHeight();
    // At the output's own size the screen cameras draw straight into it; at a lowered render
    // resolution (or into an output without depth) they draw into a framebuffer of that size,
    // scaled up onto the output at the end.
    const bool direct = _outputHasDepth && rw == _outputWidth && rh == _outputHeight;
    if (direct)
        _scene.Release();
    else
        _scene.Resize(rw, rh);
    const GLuint screen = direct ? _outputFbo : _scene.id();
    glBindFramebuffer(GL_FRAMEBUFFER, screen);
    glViewport(0, 0, rw, rh);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    for (const CameraDraw& draw : frame.cameras()) {
        const Camera* camera = draw.camera;
        if (RenderTexture* target = draw.target) {
            target->Create();
            glBindFramebuffer(GL_FRAMEBUFFER, TargetFramebuffer(*target));
            // Orthographic ones draw as the CPU compositor would (the paint rig's pixels are
            // the same on every device) over what the texture holds; the others are drawn fresh
            // each frame and, without a solid clear, start transparent.
            const bool flat = draw.flat;
            if (!flat) {
                glClearColor(0, 0, 0, 0);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            }
            DrawCamera(frame, draw, target->width(), target->height());
            if (!flat) _particles.Draw(*this, scene, *camera);
            MarkDrawn(*target, _textures[target->uid()]);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, screen);
            DrawCamera(frame, draw, rw, rh);
            _particles.Draw(*this, scene, *camera);
        }
    }

    if (!direct) _scaler->Draw(_scene.colorTexture(), rw, rh, _outputFbo, _outputWidth, _outputHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, _outputFbo);
    if (UiSystem* ui = scene.FindSystem<UiSystem>())
        _stats.drawCalls +=
            _ui->Draw(ui->BuildDrawData(), Screen::width(), Screen::height(), _outputWidth, _outputHeight);
    _inFlight[_frame % FramesInFlight] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    if (_frame % 60 == 0) Evict();
}

size_t GlRenderDevice::FillInstances(const DrawItem* items, size_t count) {
    _instanceData.resize(count);
    _nonUniform.resize(count);
    for (size_t i = 0; i < count; ++i) {
        _instanceData[i] = items[i].model;
        _nonUniform[i] = ScalesUniformly(items[i].model) ? 0 : 1;
    }
    size_t bytes = count * InstanceBytes;
    size_t offset = _instanceOffset;
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    if (offset + bytes > _instanceCapacity) {
        // Grows rarely (doubling); earlier draws of this frame keep the data they were given.
        _instanceCapacity = std::max(offset + bytes, _instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes),
                    _instanceData.data());
    _instanceOffset = offset + bytes;
    return offset;
}

void GlRenderDevice::Use(const GlProgram& p) {
    glUseProgram(p.id);
    // Uniform values stay with their program, so the camera's set is sent once per program and
    // camera draw, however often the loop switches back to it. DrawCamera raises the counter
    // before its first draw, so the initial 0 does not match there.
    if (_programCamera[p.features] == _cameraDraws) return;
    _programCamera[p.features] = _cameraDraws;
    const CameraUniforms& c = _camera;
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(c.viewProjection));
    if (p.features & ShaderFeature::Lit) {
        glUniform3f(p.lightDirection, c.toLight.x, c.toLight.y, c.toLight.z);
        glUniform3f(p.lightColor, c.lightColor.r, c.lightColor.g, c.lightColor.b);
        glUniform3f(p.ambient, c.ambient.r, c.ambient.g, c.ambient.b);
    }
    if (p.features & ShaderFeature::Fog) {
        glUniform3f(p.eye, c.eye.x, c.eye.y, c.eye.z);
        glUniform2f(p.fogRange, c.fogEnd, c.fogScale);
        glUniform3f(p.fogColor, c.fogColor.r, c.fogColor.g, c.fogColor.b);
    }
    if (p.features & ShaderFeature::Textured) glUniform1i(p.mainTexture, 0);
}

void GlRenderDevice::DrawCamera(const FrameDrawList& frame, const CameraDraw& draw, int width, int height) {
    const Camera& camera = *draw.camera;
    const Scene& scene = frame.scene();
    const bool flat = draw.flat;
    glViewport(0, 0, width, height);
    GLbitfield clear = 0;
    // A flat camera tests no depth, so its depth buffer is never cleared either.
    const GLbitfield depth = flat ? 0 : GL_DEPTH_BUFFER_BIT;
    if (camera.clearFlags == CameraClearFlags::SolidColor) {
        Color bg = camera.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        clear = GL_COLOR_BUFFER_BIT | depth;
    } else if (camera.clearFlags == CameraClearFlags::Depth) {
        clear = depth;
    }
    glDepthMask(GL_TRUE);
    if (clear) glClear(clear);

    if (draw.count == 0) return;
    const DrawItem* items = frame.items().data() + draw.first;
    const size_t itemCount = draw.count;
    const size_t instanceBase = draw.first * InstanceBytes;
    const uint8_t* nonUniform = _nonUniform.data() + draw.first;

    ++_cameraDraws;
    SceneLighting lighting = RenderSettings::Of(scene);
    const Light* light = Light::Find(scene);
    _camera.viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    _camera.eye = camera.transform().position();
    _camera.toLight = light ? -light->transform().forward() : Vec3::Up();
    _camera.lightColor = light ? light->color * light->intensity : Color::Black();
    _camera.ambient = lighting.ambientLight;
    _camera.fog = lighting.fog && !flat;
    _camera.fogEnd = lighting.fogEndDistance;
    _camera.fogScale = 1.0f / std::max(lighting.fogEndDistance - lighting.fogStartDistance, 0.0001f);
    // Where the fog's share (end − d) · scale is 1 or more: there the fog changes nothing.
    _camera.fogFree = lighting.fogEndDistance - 1.0f / _camera.fogScale;
    _camera.fogColor = lighting.fogColor;
    glActiveTexture(GL_TEXTURE0);

    if (flat)
        glDisable(GL_DEPTH_TEST);
    else
        glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    const Material* bound = nullptr;
    const GlProgram* used = nullptr;
    float uvTransform[4] = {1, 1, 0, 0};
    for (size_t start = 0; start < itemCount;) {
        const DrawItem& first = items[start];
        size_t end = start + 1;
        bool uneven = nonUniform[start] != 0;
        if (!first.blended())
            while (end < itemCount && items[end].mesh == first.mesh &&
                   items[end].material == first.material && items[end].doubleSided == first.doubleSided) {
                uneven = uneven || nonUniform[end] != 0;
                ++end;
            }
        const Material& m = *first.material;
        GpuMesh& g = Upload(*first.mesh);
        unsigned features = 0;
        if (m.mainTexture()) features |= ShaderFeature::Textured;
        if (g.hasColors) features |= ShaderFeature::VertexColors;
        if (m.lit() && !flat)
            features |= ShaderFeature::Lit | (uneven ? ShaderFeature::NonUniformScale : 0u) |
                        (g.faceNormals ? ShaderFeature::FaceLit : 0u);
        // Fogged only where some of it may lie beyond the fog's start: a batch wholly nearer
        // comes out the same without, and a software rasteriser pays for every value it
        // interpolates per pixel.
        if (_camera.fog) {
            bool beyond = _camera.fogFree <= 0.0f;
            for (size_t k = start; k < end && !beyond; ++k)
                beyond = FarthestFrom(_camera.eye, first.mesh->bounds(), items[k].model) > _camera.fogFree;
            if (beyond) features |= ShaderFeature::Fog;
        }
        const GlProgram* p = Program(features);
        if (!p) {
            start = end;
            continue;
        }
        if (p != used) {
            used = p;
            Use(*p);
            bound = nullptr; // material uniforms belong to the program
        }
        if (&m != bound) {
            bound = &m;
            Color c = m.color();
            glUniform4f(p->color, c.r, c.g, c.b, c.a);
            if (features & ShaderFeature::Textured) {
                // Tiling and offset, then the brush scale about the texture's centre, as one
                // scale and offset: uv' = ((uv·tiling + offset) − ½) / scale + ½.
                Vec2 tiling = m.mainTextureScale(), offset = m.mainTextureOffset();
                float scale = m.brushScale();
                scale = scale > 1e-4f ? scale : 1e-4f;
                uvTransform[0] = tiling.x / scale;
                uvTransform[1] = tiling.y / scale;
                uvTransform[2] = (offset.x - 0.5f) / scale + 0.5f;
                uvTransform[3] = (offset.y - 0.5f) / scale + 0.5f;
                glUniform4f(p->textureTransform, uvTransform[0], uvTransform[1], uvTransform[2],
                            uvTransform[3]);
                glBindTexture(GL_TEXTURE_2D, Upload(m.mainTexture().get()));
            }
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

        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
        const size_t base = instanceBase + start * InstanceBytes;
        for (GLuint col = 0; col < 4; ++col)
            glVertexAttribPointer(GlAttrib::Model + col, 4, GL_FLOAT, GL_FALSE,
                                  static_cast<GLsizei>(InstanceBytes),
                                  reinterpret_cast<const void*>(base + col * 4 * sizeof(float)));
        auto count = static_cast<GLsizei>(end - start);
        // A brush on the paint rig's canvas: only the pixels its visible texels reach.
        int box[4];
        const Texture* texture = m.mainTexture().get();
        const bool boxed =
            flat && m.blended() && texture &&
            BrushBox(first, *texture, _textures[texture->uid()], uvTransform, width, height, box);
        if (boxed) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(box[0], box[1], box[2] - box[0] + 1, box[3] - box[1] + 1);
        }
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, count);
        if (boxed) glDisable(GL_SCISSOR_TEST);
        ++_stats.drawCalls;
        _stats.instances += count;
        _stats.triangles += static_cast<long long>(g.indexCount / 3) * count;
        start = end;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Reads the output as it stands, with GL's origin at the bottom left and the bottom row first. A
// rectangle that is empty or reaches outside the output is refused, and rgba is then left
// untouched.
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
