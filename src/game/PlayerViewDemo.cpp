/*
 * Runs a ball through whole physics steps with a sine wave in place of the player's drag. Start
 * prepares the ball, the camera tracker and the volumes; FixedUpdate then moves the camera, throws
 * the ball once, gathers forces, applies them, paints from struck volumes and clears the step's
 * state. That order matters, because the forces have to be added before ManualFixedUpdate and
 * ManualLateUpdate has to come last.
 */
#include "game/PlayerViewDemo.h"

#include "Extensions/VectorExtensions.h"
#include "core/Log.h"
#include "core/Mathf.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "render/Renderer.h"
#include "resources/ComponentRegistry.h"

#include <cmath>

namespace game {

using engine::Vec3;

ROLLPAINT_COMPONENT(PlayerViewDemo)

void PlayerViewDemo::DeclareFields(engine::FieldList<PlayerViewDemo>& f) {
    f.Add("_player", &PlayerViewDemo::_player);
    f.Add("_camera", &PlayerViewDemo::_camera);
    f.Add("_volumes", &PlayerViewDemo::_volumes);
    f.Add("_weaveAmplitude", &PlayerViewDemo::_weaveAmplitude);
    // Divides the time in FixedUpdate's sine, so it must not be zero.
    f.Add("_weavePeriod", &PlayerViewDemo::_weavePeriod, engine::FieldRange::Extent);
    f.Add("_shakeStrength", &PlayerViewDemo::_shakeStrength);
}

void PlayerViewDemo::Start() {
    PlayerView* player = _player.get();
    // Without a ball nothing is prepared, and FixedUpdate returns early in the same way.
    if (!player) {
        engine::Log::Error("[PlayerViewDemo] " + sceneObject().Path() + ": _player is not set");
        return;
    }
    if (CameraView* camera = _camera.get()) {
        _tracker = std::make_unique<CameraTracker>(camera, &player->transform());
        _tracker->Initialize();
    }
    player->Initialize();
    player->Setup();
    if (_tracker) {
        _tracker->SetOffset(Vec3::Zero());
        _tracker->SetFOV(60);
        _tracker->SetSpeed(3.0f);
        // Comes after the ball's Setup, which moved it to the origin, so the camera focuses on the
        // starting place.
        _tracker->FocusImmediately();
    }
    for (auto& v : _volumes)
        if (TriggerHandler* h = v.get()) h->Setup<PlayerView>();
}

void PlayerViewDemo::FixedUpdate() {
    PlayerView* player = _player.get();
    if (!player) return;
    float dt = engine::Time::deltaTime();
    if (_tracker) _tracker->ManualUpdate(dt);
    if (!_thrown) {
        player->Thrown();
        _thrown = true;
    }
    _time += dt;
    // With the default fields the sine peaks at 0.625 s, giving a drag of 0.004 and, at the ball's
    // default sensitivity, a sideways force of 0.004 · 60 · 100 = 24.
    float dx = _weaveAmplitude * std::sin(_time * 2.0f * engine::Mathf::PI / _weavePeriod);
    player->AddForce(player->CalcForceByInput({dx, 0.0f}));
    player->AddForce(player->CalcCurrentBuoyancy());
    player->ManualFixedUpdate(dt);
    PaintFromVolumes(*player);
    player->ManualLateUpdate();
}

void PlayerViewDemo::PaintFromVolumes(PlayerView& player) {
    for (auto& v : _volumes) {
        TriggerHandler* h = v.get();
        if (!h || !h->sceneObject().activeInHierarchy()) continue;
        if (h->enter()) {
            engine::Renderer* r = h->GetComponent<engine::Renderer>();
            const engine::Material* m = r ? r->drawnMaterial() : nullptr;
            engine::Color color = m ? m->color() : engine::Color::White();
            // Where the volume struck: the point of the ball's surface facing its centre.
            Vec3 p = player.transform().position();
            // Height is dropped, so the struck point lies level with the ball's centre. A ball at
            // the origin and a volume at (0, 1, 4) give (0, 0, 0.5), and Draw then paints the
            // opposite side.
            Vec3 toVolume = SetY(h->transform().position() - p, 0.0f).Normalized();
            player.Draw(color, p + toVolume * PlayerView::Radius);
            if (CameraView* camera = _camera.get()) camera->Shake(_shakeStrength);
            // An inactive volume is skipped at the top of the loop, so it paints once.
            h->sceneObject().SetActive(false);
            ++_stamps;
        }
        // Reached by struck and untouched active volumes alike, so that this step's trigger state
        // is not read again in the next.
        h->ResetTriggerState();
    }
}

} // namespace game
