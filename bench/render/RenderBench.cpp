// Offscreen frame time at 1280 × 720 for crowds of instanced low-poly figures (a capsule body
// and a sphere head each, two materials), drawn by the GL device through the whole frame; and,
// as the reference, a bare instanced program drawing the same triangles with the same depth
// test and culling: position and normal in, one instanced model matrix, one diffuse light.
#include "Crowd.h"
#include "common/OffscreenGpu.h"
#include "core/ScopedContext.h"
#include "core/Screen.h"
#include "render/Camera.h"
#include "render/MeshRenderer.h"
#include "render/RenderMath.h"
#include "runtime/Application.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

using namespace engine;

namespace {

constexpr int Width = 1280, Height = 720;

bench::OffscreenGpu& SharedGpu() {
    return bench::OffscreenGpu::Shared(Width, Height, "bench_render");
}

// Times whole application frames, with the GL device attached for the length of the run. The scene
// is built and drawn once before the loop, so the timed frames only repeat a frame that has
// already been drawn.
void BM_OffscreenFrame(benchmark::State& state) {
    bench::OffscreenGpu& gpu = SharedGpu();
    if (!gpu.device) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    Application app;
    // The application's own context holds the screen size (a portrait phone screen until told
    // otherwise): set it there, so that the frame is drawn at the output's size, as the bare draw.
    Screen::SetSize(Width, Height);
    app.SetRenderDevice(gpu.device.get());
    renderbench::CrowdLook look;
    renderbench::AddCameraAndLight(app.scene());
    renderbench::BuildCrowd(app.scene(), static_cast<int>(state.range(0)), look);
    app.RunFrame(1.0f / 60.0f); // uploads
    // Waits for the first frame's uploads and drawing, which would otherwise run on into the first
    // timed iteration.
    glFinish();
    support::AllocationCounter::Start();
    for (auto _ : state) {
        app.RunFrame(1.0f / 60.0f);
        glFinish(); // count the GPU's work, not just the submission
    }
    // Stopped before the counters are filled in, since adding entries to their map allocates too.
    support::AllocationCounter::Stop();
    state.counters["allocs/frame"] =
        static_cast<double>(support::AllocationCounter::Count()) / static_cast<double>(state.iterations());
    const auto& s = gpu.device->lastFrame();
    state.counters["figures"] = static_cast<double>(state.range(0));
    state.counters["draws"] = s.drawCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["render_width"] = Screen::renderWidth();
    state.counters["render_height"] = Screen::renderHeight();
    // The device belongs to the shared GPU object and serves later runs, so this application lets
    // go of it before it is destroyed.
    app.SetRenderDevice(nullptr);
}

// A mat4 attribute takes four locations, so aModel fills 4 to 7. Using mat3(aModel) on normals
// holds only for rotation and uniform scale, which is all the crowd uses; the fragment shader
// normalizes the length away.
const char* BareVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProjection;
out vec3 vNormal;
void main() {
    vNormal = mat3(aModel) * aNormal;
    gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";

// Light runs from 0.35 of the colour on faces turned away to the full colour (0.35 + 0.65) on
// faces square to the light. uLightDirection must have unit length and point towards the light.
const char* BareFragment = R"(#version 330 core
in vec3 vNormal;
uniform vec3 uColor;
uniform vec3 uLightDirection;
layout(location = 0) out vec4 fragColor;
void main() {
    float diffuse = max(dot(normalize(vNormal), uLightDirection), 0.0);
    fragColor = vec4(uColor * (vec3(0.35) + vec3(0.65) * diffuse), 1.0);
}
)";

// Returns 0 when the program does not link. Compile results are not asked for separately, because
// a shader that failed to compile makes the link fail as well.
GLuint BareProgram() {
    GLuint program = glCreateProgram();
    for (auto [stage, source] :
         {std::pair{GL_VERTEX_SHADER, BareVertex}, std::pair{GL_FRAGMENT_SHADER, BareFragment}}) {
        GLuint s = glCreateShader(stage);
        glShaderSource(s, 1, &source, nullptr);
        glCompileShader(s);
        glAttachShader(program, s);
        // An attached shader is only marked for deletion here and goes when the program is
        // deleted.
        glDeleteShader(s);
    }
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    return ok ? program : 0;
}

/// One mesh drawn instanced: its vertices, indices and every instance's model matrix.
struct BareBatch {
    // The buffers hold, in order, positions, normals, model matrices and indices.
    GLuint vao = 0, buffers[4] = {};
    GLsizei indexCount = 0, instances = 0;
    Color color;

    // Needs a current GL context. glBufferData copies the data, so the mesh and the matrices need
    // not outlive the constructor.
    BareBatch(const Mesh& mesh, const std::vector<glm::mat4>& models, Color c) : color(c) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(4, buffers);
        // Bound before the rest, because the vertex array records the attribute set-up and the
        // index buffer binding that follow; drawing then needs only this one bind.
        glBindVertexArray(vao);
        auto fill = [](GLenum target, GLuint buffer, const void* data, size_t bytes) {
            glBindBuffer(target, buffer);
            glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
        };
        fill(GL_ARRAY_BUFFER, buffers[0], mesh.vertices().data(), mesh.vertices().size() * sizeof(Vec3));
        glEnableVertexAttribArray(0);
        // The pointer call takes whichever buffer is bound to GL_ARRAY_BUFFER at that moment, so
        // each fill must come just before its own pointer.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
        fill(GL_ARRAY_BUFFER, buffers[1], mesh.normals().data(), mesh.normals().size() * sizeof(Vec3));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
        fill(GL_ARRAY_BUFFER, buffers[2], models.data(), models.size() * sizeof(glm::mat4));
        // One attribute per matrix column, 16 bytes apart within a 64-byte stride: offsets 0, 16,
        // 32 and 48. The divisor of 1 moves on to the next matrix once per instance instead of
        // once per vertex.
        for (GLuint col = 0; col < 4; ++col) {
            glEnableVertexAttribArray(4 + col);
            glVertexAttribPointer(4 + col, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                  reinterpret_cast<const void*>(col * 4 * sizeof(float)));
            glVertexAttribDivisor(4 + col, 1);
        }
        fill(GL_ELEMENT_ARRAY_BUFFER, buffers[3], mesh.triangles().data(),
             mesh.triangles().size() * sizeof(int));
        indexCount = static_cast<GLsizei>(mesh.triangles().size());
        instances = static_cast<GLsizei>(models.size());
        glBindVertexArray(0);
    }
    ~BareBatch() {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(4, buffers);
    }
    // A copy would delete the same GL names a second time in its destructor.
    BareBatch(const BareBatch&) = delete;
    BareBatch& operator=(const BareBatch&) = delete;
};

void BM_BareInstancedDraw(benchmark::State& state) {
    bench::OffscreenGpu& gpu = SharedGpu();
    GLuint program = gpu.context ? BareProgram() : 0;
    if (!program) {
        state.SkipWithError("no offscreen GL context or the bare program did not build");
        return;
    }
    ScopedContext context; // a bare scene: no application, a context of its own
    Screen::SetSize(Width, Height);
    Scene scene;
    renderbench::CrowdLook look;
    renderbench::AddCameraAndLight(scene);
    renderbench::BuildCrowd(scene, static_cast<int>(state.range(0)), look);
    std::vector<glm::mat4> bodies, heads;
    for (const MeshRenderer* r : scene.FindAll<MeshRenderer>())
        (r->mesh() == look.body.get() ? bodies : heads).push_back(LocalToWorldMatrix(r->transform()));
    BareBatch batches[] = {{*look.body, bodies, look.bodyMaterial->color()},
                           {*look.head, heads, look.headMaterial->color()}};
    const Camera& camera = *scene.FindObject("Camera")->GetComponent<Camera>();
    glm::mat4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    Vec3 toLight = -scene.FindObject("Sun")->transform().forward();

    auto frame = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, gpu.context->framebuffer());
        glViewport(0, 0, Width, Height);
        glClearColor(0.19f, 0.30f, 0.47f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "uViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(viewProjection));
        glUniform3f(glGetUniformLocation(program, "uLightDirection"), toLight.x, toLight.y, toLight.z);
        for (const BareBatch& b : batches) {
            glUniform3f(glGetUniformLocation(program, "uColor"), b.color.r, b.color.g, b.color.b);
            glBindVertexArray(b.vao);
            glDrawElementsInstanced(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr, b.instances);
        }
        glBindVertexArray(0);
        glFinish();
    };
    frame();
    for (auto _ : state)
        frame();
    state.counters["figures"] = static_cast<double>(state.range(0));
    state.counters["triangles"] = static_cast<double>(batches[0].indexCount / 3 * batches[0].instances +
                                                      batches[1].indexCount / 3 * batches[1].instances);
    glDeleteProgram(program);
}

} // namespace

// Wall time, and as CPU time the work of every thread (the rasterizer's too), which a busy
// machine disturbs less.
BENCHMARK(BM_OffscreenFrame)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
// Same crowd sizes, unit and clocks as the full frame, so the two can be compared row by row.
BENCHMARK(BM_BareInstancedDraw)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK_MAIN();
