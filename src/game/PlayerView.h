#pragma once
// The ball: a sphere with a body that is placed on the deck and thrown at the start of each level, turns
// the player's drag into a steering force, floats on the water plane, notices floor contact and
// shows the paint of the people it kills. It does not step itself: its owner calls it in a
// fixed order inside each physics step (AddForce … ManualFixedUpdate … ManualLateUpdate).
// Trigger volumes and pins also recognise the ball by this component's type, so a bare
// PlayerView with none of its scene fields set is valid: every operation then does nothing.
#include "Math/MPlane.h"
#include "core/Color.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "core/Vec2.h"
#include "core/Vec3.h"
#include "game/FxPlayer.h"
#include "game/HitStopPlayer.h"
#include "game/PaintMixer.h"
#include "physics/Rigidbody.h"
#include "render/MeshFilter.h"
#include "render/Renderer.h"
#include "resources/FieldList.h"
#include "resources/Template.h"

#include <memory>

namespace engine {
class Image;
}

namespace game {

class PlayerView final : public engine::Component {
public:
    static constexpr float XDrag = 20.0f;
    static constexpr float YDrag = 20.0f;
    static constexpr float ZDrag = 20.0f;
    static constexpr float VerticalInputScale = 45.0f;
    static constexpr float HorizontalInputScale = 60.0f;
    static constexpr float Radius = 0.5f;
    static constexpr float WaterDrag = 7.5f;
    static constexpr int HitFxPoolSize = 5;
    /// Lateral offsets of the throw's start; the middle one is always taken.
    static constexpr float ThrowLateralOffsets[3] = {-2.25f, 0.0f, 2.25f};

    bool disableBackInput = false;
    bool enableHitStop = false;

    bool enteredWater() const { return _enteredWater; }
    bool enteredWaterJust() const { return _enteredWaterJust; }
    bool onFloor() const { return _onFloor; }
    bool justExitFloor() const { return _justExitFloor; }
    bool justEnterFloor() const { return _justEnterFloor; }
    bool drawn() const { return _drawn; }
    float acceleration() const { return _acceleration; }
    engine::Vec3 force() const { return _force; }
    const MPlane& waterSurface() const { return _waterSurface; }
    PaintMixer* paint() const { return _paint.get(); }
    engine::Rigidbody* body() const { return _rigidbody.get(); }
    const std::shared_ptr<engine::Material>& material() const { return _material; }

    /// Where Thrown places the ball, in the level's space.
    static engine::Vec3 ThrowStart() {
        return engine::Vec3::Up() * 3.0f + engine::Vec3::Right() * ThrowLateralOffsets[1];
    }
    /// How far below the level's origin Setup looks for the deck the ball rests on.
    static constexpr float DeckSearchDepth = 10.0f;
    static constexpr float DeckRayHeadroom = 10.0f;
    /// Where Setup places the ball: resting on the solid surface under the throw's start (a
    /// radius above the origin when there is none), so it is never drawn sunk in the deck.
    engine::Vec3 RestingStart() const;
    /// The body's position (the transform's when there is no body).
    engine::Vec3 rigidbodyPosition() const;

    void Initialize();
    void Setup();
    void Thrown();
    engine::Vec3 CalcForceByInput(engine::Vec2 dragInputDelta) const;
    engine::Vec3 CalcCurrentBuoyancy() const;
    void AddForce(engine::Vec3 force) { _force = _force + force; }
    void ManualFixedUpdate(float deltaTime);
    void ManualLateUpdate();
    /// Paints `color` on the side of the ball facing away from `hitPosition`. A hit at the very
    /// centre has no side: it paints the back of the ball (−z), the side away from a person
    /// met head-on by a ball rolling forward.
    void Draw(engine::Color color, engine::Vec3 hitPosition);
    void ResetDraw();
    void SetAcceleration(float value) { _acceleration = value; }
    void SetHitFxScale(float value);
    void OnGoal();
    void ResetForce();
    void HitStop(float duration, float delay);
    void PlayHitFx();
    /// Shows the ball's paint texture on `image` (a makers' view of the paint); a ball without
    /// paint leaves the image as it was.
    void SetupDebugImage(engine::Image& image) const;
    /// The pool of hit effects made by Initialize; null before it or without a template.
    const FxPlayer* hitFxPlayer() const { return _hitFxPlayer.get(); }

    /// The index of the vertex of `mesh` nearest to `target` among every second vertex, each
    /// turned by `rotation`; −1 for a mesh without vertices. Ties go to the earlier vertex.
    static int NearestVertex(const engine::Mesh& mesh, engine::Quat rotation, engine::Vec3 target);

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    void OnDestroy() override;

    static void DeclareFields(engine::FieldList<PlayerView>& f);

private:
    void SetRippleActive(bool active);

    engine::Ref<engine::Rigidbody> _rigidbody;
    engine::Ref<engine::SceneObject> _hitFxRoot;
    engine::Ref<engine::SceneObject> _rippleFxRoot;
    engine::Ref<PaintMixer> _paint;
    engine::Ref<engine::Renderer> _renderer;
    engine::Ref<engine::MeshFilter> _meshFilter;
    float _forceSensitivity = 100.0f;
    float _speed = 10.0f;
    float _throwForce = 80.0f;
    // The hit effect; Initialize makes a pool of HitFxPoolSize clones of it under _hitFxRoot.
    std::shared_ptr<const engine::Template> _hitFxTemplate;

    bool _enteredWater = false;
    bool _enteredWaterJust = false;
    bool _onFloor = false;
    bool _justExitFloor = false;
    bool _justEnterFloor = false;
    bool _drawn = false;
    const MPlane _waterSurface{{0.0f, -8.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    engine::Vec3 _force;
    float _acceleration = 1.0f;
    std::unique_ptr<HitStopPlayer> _hitStop;
    std::unique_ptr<FxPlayer> _hitFxPlayer;
    std::shared_ptr<engine::Material> _material;
};

} // namespace game
