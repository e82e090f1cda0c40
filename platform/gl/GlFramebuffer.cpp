/*
 * Keeps one framebuffer with its colour and depth renderbuffers, created together on the first
 * Resize and given new storage when the size changes.
 */
#include "GlFramebuffer.h"

namespace platform {

bool GlFramebuffer::Resize(int width, int height) {
    // This return leaves the GL bindings alone, so a caller cannot count on the framebuffer being
    // bound afterwards.
    if (_fbo && _width == width && _height == height) return true;
    if (!_fbo) {
        glGenFramebuffers(1, &_fbo);
        glGenRenderbuffers(1, &_color);
        glGenRenderbuffers(1, &_depth);
    }
    _width = width;
    _height = height;
    glBindRenderbuffer(GL_RENDERBUFFER, _color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void GlFramebuffer::Release() {
    // _fbo stands for all three names; zeroing them makes a second Release harmless and lets
    // Resize create them again.
    if (!_fbo) return;
    glDeleteFramebuffers(1, &_fbo);
    glDeleteRenderbuffers(1, &_color);
    glDeleteRenderbuffers(1, &_depth);
    _fbo = _color = _depth = 0;
    _width = _height = 0;
}

} // namespace platform
