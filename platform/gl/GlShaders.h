#pragma once
// The shader programs materials draw with: one variant per combination of features, each
// compiled with only the code it needs, so that no shader branches at run time. The same
// source compiles as OpenGL 3.3 core and as OpenGL ES 3.0 / WebGL2; only the version line
// differs.
#include "Gl.h"
#include <string>

namespace platform {

/// Feature bits of a program variant.
struct ShaderFeature {
    static constexpr unsigned Textured = 1;         // samples the main texture
    static constexpr unsigned VertexColors = 2;     // multiplies by the mesh's colours
    static constexpr unsigned Lit = 4;              // ambient plus one directional light
    static constexpr unsigned Fog = 8;              // linear fog by distance from the eye
    static constexpr unsigned NonUniformScale = 16; // normals through the inverse transpose (lit only)
    // Lit once per vertex and carried to the pixels flat, uninterpolated (lit only): for meshes whose
    // triangles each have one normal at all three corners, where it gives every pixel the light the
    // per-pixel variant would, with no normal to interpolate and normalize per pixel.
    static constexpr unsigned FaceLit = 32;
    static constexpr unsigned Count = 64; // variants, all bits combined
};

struct GlProgram {
    GLuint id = 0;
    unsigned features = 0;
    // Uniform locations (-1 where the variant has no such uniform).
    GLint viewProjection = -1, eye = -1, color = -1, textureTransform = -1, lightDirection = -1,
          lightColor = -1, ambient = -1, fogRange = -1, fogColor = -1, mainTexture = -1;
};

/// Vertex attribute slots shared by the programs and the mesh layouts.
struct GlAttrib {
    static constexpr GLuint Position = 0, Normal = 1, Uv = 2, Color = 3;
    static constexpr GLuint Model = 4; // four columns: 4..7, one per instance
};

/// The full source of one stage of a variant for a desktop (GL 3.3 core) or an ES 3.0 context.
std::string ShaderSource(bool vertexStage, bool gles, unsigned features);
/// Compiles and links a program from its two stages' full sources for the current context; on
/// failure returns 0 with the compiler's or the linker's log in `error`.
GLuint LinkProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error);
/// Compiles and links a variant for the current context; on failure returns a program with
/// id 0 and the compiler's log in `error`.
GlProgram BuildProgram(bool gles, unsigned features, std::string& error);

} // namespace platform
