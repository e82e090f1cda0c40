#include "ReplayRecorder.h"

#include "core/Log.h"
#include "core/Screen.h"
#include "input/Input.h"
#include "replay/ReplayFile.h"
#include "runtime/Application.h"

#include <string>

namespace game {
namespace {
ReplayRecorder* currentRecorder = nullptr;
}

ReplayRecorder* ReplayRecorder::Current() {
    return currentRecorder;
}

void ReplayRecorder::Save(Answer answered) {
    _answer = std::move(answered);
    _saveAsked = true;
    if (!_inFrame) SaveNow();
}

void ReplayRecorder::SaveNow() {
    _saveAsked = false;
    const Answer answer = std::move(_answer);
    _answer = nullptr;
    const std::string said = _saver ? _saver(ReplayFile::Encode(Snapshot())) : std::string("Nowhere to save");
    if (answer) answer(said);
}

void ReplayRecorder::AfterFrame() {
    _inFrame = false;
    if (_saveAsked) SaveNow();
}

ReplayRecorder::ReplayRecorder(Replay header, bool growPastReserve, size_t reservedFrames)
    : _replay(std::move(header)), _growPastReserve(growPastReserve) {
    _replay.frames.clear();
    _replay.events.clear();
    _width = _replay.width;
    _height = _replay.height;
    _replay.frames.reserve(reservedFrames);
    _replay.events.reserve(2 * reservedFrames);
    engine::Input::SetFeedListener(&ReplayRecorder::Hear, this);
    currentRecorder = this;
}

ReplayRecorder::~ReplayRecorder() {
    engine::Input::SetFeedListener(nullptr, nullptr);
    if (currentRecorder == this) currentRecorder = nullptr;
}

void ReplayRecorder::Hear(void* user, const engine::InputFeed& feed) {
    using K = engine::InputFeed::Kind;
    ReplayEvent e;
    e.finger = feed.fingerId;
    e.position = feed.position;
    switch (feed.kind) {
    case K::Begin:
        e.kind = ReplayEvent::Kind::TouchBegin;
        break;
    case K::Move:
        e.kind = ReplayEvent::Kind::TouchMove;
        break;
    case K::End:
        e.kind = ReplayEvent::Kind::TouchEnd;
        break;
    case K::Cancel:
        e.kind = ReplayEvent::Kind::TouchCancel;
        break;
    case K::Pointer:
        e.kind = feed.down ? ReplayEvent::Kind::PointerDown : ReplayEvent::Kind::PointerUp;
        e.finger = 0;
        break;
    }
    if (!(e.kind == ReplayEvent::Kind::TouchBegin || e.kind == ReplayEvent::Kind::TouchMove ||
          e.kind == ReplayEvent::Kind::PointerDown || e.kind == ReplayEvent::Kind::PointerUp))
        e.position = {};
    static_cast<ReplayRecorder*>(user)->Add(e);
}

void ReplayRecorder::Add(const ReplayEvent& e) {
    if (_full) return;
    _replay.events.push_back(e);
    if (_inFrame && !_replay.frames.empty())
        ++_replay.frames.back().during;
    else
        ++_pendingBefore;
}

void ReplayRecorder::BeforeFrame(engine::Application& app, float deltaSeconds) {
    if (_full) return;
    // A frame's few events fit in the room left; a frame is recorded whole or not at all.
    constexpr size_t FrameEventRoom = 64;
    if (!_growPastReserve && (_replay.frames.size() == _replay.frames.capacity() ||
                              _replay.events.size() + FrameEventRoom > _replay.events.capacity())) {
        _full = true;
        _inFrame = false;
        engine::Log::Warning("[Replay] The recording is full after " + std::to_string(_replay.frames.size()) +
                             " frames; Save replay keeps those");
        return;
    }
    if (app.paused() != _paused) {
        _paused = app.paused();
        ReplayEvent e;
        e.kind = _paused ? ReplayEvent::Kind::Pause : ReplayEvent::Kind::Resume;
        Add(e);
    }
    if (engine::Screen::width() != _width || engine::Screen::height() != _height) {
        _width = engine::Screen::width();
        _height = engine::Screen::height();
        ReplayEvent e;
        e.kind = ReplayEvent::Kind::Resize;
        e.width = _width;
        e.height = _height;
        Add(e);
    }
    ReplayFrame f;
    f.deltaSeconds = _replay.realClock ? deltaSeconds : 0.0f;
    f.before = _pendingBefore;
    _pendingBefore = 0;
    _replay.frames.push_back(f);
    _inFrame = true;
}

Replay ReplayRecorder::Snapshot() const {
    Replay out = _replay;
    // Input fed after the last frame belongs to no frame yet.
    out.events.resize(out.events.size() - (_inFrame ? 0 : _pendingBefore));
    return out;
}

} // namespace game
