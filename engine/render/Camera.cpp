#include "Camera.h"

#include "RenderMath.h"
#include "RenderRegistry.h"
#include "core/Scene.h"
#include "core/Screen.h"
#include "resources/ComponentRegistry.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

ROLLPAINT_COMPONENT(Camera)

int Camera::pixelWidth() const {
    return _targetTexture ? _targetTexture->width() : Screen::width();
}
int Camera::pixelHeight() const {
    return _targetTexture ? _targetTexture->height() : Screen::height();
}
float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(1, pixelHeight()));
}

glm::mat4 Camera::worldToCameraMatrix() const {
    return WorldToViewMatrix(transform());
}

glm::mat4 Camera::projectionMatrix() const {
    // Keeps the near plane above 0 and the far plane beyond it, since equal planes would make the
    // projection divide by zero.
    float n = std::max(1e-4f, nearClipPlane), f = std::max(n + 1e-3f, farClipPlane);
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspect();
        return glm::ortho(-w, w, -h, h, n, f);
    }
    return glm::perspective(glm::radians(Mathf::Clamp(fieldOfView, 0.01f, 179.0f)), aspect(), n, f);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    glm::vec4 view = worldToCameraMatrix() * glm::vec4(ToGlm(world), 1.0f);
    glm::vec4 clip = projectionMatrix() * view;
    // A point level with a perspective camera has w = 0, which must not become a divisor.
    float w = std::fabs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    // View space looks down -z, so negating gives depth: a point 5 ahead has view z -5 and returns
    // 5, while one behind comes out negative.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -view.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
    glm::mat4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    // Viewport 0 to 1 becomes -1 to 1, so 0.75 gives 0.5.
    float x = viewport.x * 2.0f - 1.0f, y = viewport.y * 2.0f - 1.0f;
    glm::vec4 nearPoint = inv * glm::vec4(x, y, -1.0f, 1.0f);
    glm::vec4 farPoint = inv * glm::vec4(x, y, 1.0f, 1.0f);
    glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w, b = glm::vec3(farPoint) / farPoint.w;
    return Ray(ToVec3(a), ToVec3(b - a));
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    return ViewportPointToRay({screen.x / static_cast<float>(std::max(1, pixelWidth())),
                               screen.y / static_cast<float>(std::max(1, pixelHeight()))});
}

void Camera::OnEnable() {
    scene().System<RenderRegistry>().Add(this);
}

void Camera::OnDisable() {
    if (auto* registry = scene().FindSystem<RenderRegistry>()) registry->Remove(this);
}

const std::vector<Camera*>& Camera::DrawingOrder(const Scene& scene) {
    // The result is returned by reference, so the empty list must outlive the call.
    static const std::vector<Camera*> none;
    RenderRegistry* registry = scene.FindSystem<RenderRegistry>();
    return registry ? registry->drawingOrder() : none;
}

Camera* Camera::main() {
    Scene* scene = Scene::Active();
    RenderRegistry* registry = scene ? scene->FindSystem<RenderRegistry>() : nullptr;
    if (!registry) return nullptr;
    Camera* firstScreen = nullptr;
    for (Camera* c : registry->cameras()) {
        if (c->sceneObject().CompareTag("MainCamera")) return c;
        // Kept only as a fallback: a tagged camera later in the list still wins, even one that
        // draws to a texture.
        if (!firstScreen && !c->_targetTexture) firstScreen = c;
    }
    return firstScreen;
}

} // namespace engine
