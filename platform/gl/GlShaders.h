#pragma once
// The one shader program every material kind draws with. The same source compiles as
// OpenGL 3.3 core and as OpenGL ES 3.0 / WebGL2; only the version line differs.
#include "Gl.h"
#include <string>

namespace platform {

struct GlProgram {
    GLuint id = 0;
    // Uniform locations.
    GLint view = -1, projection = -1, color = -1, textureTransform = -1, brushScale = -1, lit = -1,
          lightDirection = -1, lightColor = -1, ambient = -1, fogRange = -1, fogColor = -1, mainTexture = -1;
};

/// Vertex attribute slots shared by the program and the mesh layouts.
struct GlAttrib {
    static constexpr GLuint Position = 0, Normal = 1, Uv = 2, Color = 3;
    static constexpr GLuint Model = 4;        // four columns: 4..7, one per instance
    static constexpr GLuint NormalMatrix = 8; // three columns: 8..10, one per instance
};

/// The full source of one stage for a desktop (GL 3.3 core) or an ES 3.0 context.
std::string ShaderSource(bool vertexStage, bool gles);
/// Compiles and links for the current context; on failure returns a program with id 0 and
/// the compiler's log in `error`.
GlProgram BuildProgram(bool gles, std::string& error);

} // namespace platform
