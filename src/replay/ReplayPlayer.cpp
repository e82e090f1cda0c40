#include "ReplayPlayer.h"

#include "core/Log.h"
#include "core/Scene.h"
#include "core/SceneObject.h"
#include "core/Screen.h"
#include "input/Input.h"
#include "runtime/Application.h"
#include "runtime/HeadlessBackend.h"

namespace game {

ReplayPlayer* ReplayPlayer::Attach(engine::Scene& scene, std::shared_ptr<const Replay> replay) {
    if (!scene.FindFirst<GameScene>()) {
        engine::Log::Error("[Replay] The scene has no GameScene to play");
        return nullptr;
    }
    auto* player = scene.CreateObject("ReplayPlayer")->AddComponent<ReplayPlayer>();
    player->Watch(scene);
    player->_replay = std::move(replay);
    return player;
}

int ReplayPlayer::framesLeft() const {
    return _replay ? static_cast<int>(_replay->frames.size() - _frame) : 0;
}

bool ReplayPlayer::BeforeFrame(engine::Application& app, float& deltaSeconds) {
    if (!_replay || _frame >= _replay->frames.size()) return false;
    const ReplayFrame& f = _replay->frames[_frame++];
    for (uint32_t i = 0; i < f.before && _event < _replay->events.size(); ++i)
        Apply(&app, _replay->events[_event++]);
    _during = f.during;
    deltaSeconds = _replay->realClock ? f.deltaSeconds : engine::HeadlessBackend::DefaultFrameSeconds;
    return true;
}

void ReplayPlayer::Update() {
    for (; _during > 0 && _replay && _event < _replay->events.size(); --_during)
        Apply(engine::Application::Current(), _replay->events[_event++]);
    LevelTally::Update();
}

void ReplayPlayer::Apply(engine::Application* app, const ReplayEvent& e) {
    using K = ReplayEvent::Kind;
    switch (e.kind) {
    case K::TouchBegin:
        engine::Input::BeginTouch(e.finger, e.position);
        break;
    case K::TouchMove:
        engine::Input::MoveTouch(e.finger, e.position);
        break;
    case K::TouchEnd:
        engine::Input::EndTouch(e.finger);
        break;
    case K::TouchCancel:
        engine::Input::EndTouch(e.finger, true);
        break;
    case K::PointerUp:
    case K::PointerDown:
        engine::Input::SetPointer(e.position, e.kind == K::PointerDown);
        break;
    case K::Pause:
    case K::Resume:
        if (app) app->SetPaused(e.kind == K::Pause);
        break;
    case K::Resize:
        engine::Screen::SetSize(e.width, e.height);
        break;
    }
}

} // namespace game
