#pragma once
// A camera draws the renderers whose layer is in its culling mask, into its target texture or
// onto the screen. Cameras with a target draw first; then lower depth first. Screen points are
// pixels of the screen with the origin at the bottom left.
#include "EnumField.h"
#include "RenderTexture.h"
#include "core/Color.h"
#include "core/Component.h"
#include "core/Ray.h"
#include "core/SlotRegistry.h"
#include "core/Vec2.h"
#include "core/Vec3.h"
#include "resources/FieldList.h"

#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };
ROLLPAINT_ENUM_NAMES(CameraClearFlags, "SolidColor", "Depth", "Nothing")

class Camera : public Component {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view height in world units
    float depth = 0.0f;
    int cullingMask = -1; // bit n: draws objects on layer n

    const std::shared_ptr<RenderTexture>& targetTexture() const { return _targetTexture; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> target) { _targetTexture = std::move(target); }

    /// Size of what it draws: its target, or the screen.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    bool Sees(const SceneObject& object) const { return (cullingMask >> (object.layer() & 31)) & 1; }

    glm::mat4 worldToCameraMatrix() const;
    /// GL clip space (depth −1..1) from view space.
    glm::mat4 projectionMatrix() const;

    /// Pixel position (x, y) and distance in front of the camera (z) of a world point.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// Viewport position in 0..1 (x, y) and distance in front (z).
    Vec3 WorldToViewportPoint(Vec3 world) const;
    /// The ray from the near plane through a pixel position.
    Ray ScreenPointToRay(Vec2 screen) const;
    Ray ViewportPointToRay(Vec2 viewport) const;

    /// The enabled camera tagged "MainCamera", else the first enabled camera drawing to the
    /// screen (first in the order they were enabled); null when there is none.
    static Camera* main();
    /// Enabled cameras of the scene in drawing order: target cameras first, then by depth,
    /// ties in the order they were enabled. Kept by the scene between frames.
    static const std::vector<Camera*>& DrawingOrder(const Scene& scene);

    void OnEnable() override;
    void OnDisable() override;

    static void DeclareFields(FieldList<Camera>& f) {
        f.Add("fieldOfView", &Camera::fieldOfView, {1.0f, 179.0f});
        f.Add("nearClipPlane", &Camera::nearClipPlane, FieldRange::Extent);
        f.Add("farClipPlane", &Camera::farClipPlane, {1e-4f, MaxContentMagnitude});
        f.Add("backgroundColor", &Camera::backgroundColor);
        f.Add("clearFlags", &Camera::clearFlags);
        f.Add("orthographic", &Camera::orthographic);
        f.Add("orthographicSize", &Camera::orthographicSize, FieldRange::Extent);
        f.Add("depth", &Camera::depth);
        f.Add("cullingMask", &Camera::cullingMask);
        f.Add("targetTexture", &Camera::_targetTexture);
    }

private:
    friend class RenderRegistry;
    std::shared_ptr<RenderTexture> _targetTexture;
    SlotHandle _registrySlot; // where the scene's RenderRegistry keeps it, while enabled
};

} // namespace engine
