#pragma once
// The ball template from content on an empty scene, stepped the way a presenter steps it: in
// every physics step the steering force (when given) and the buoyancy are added, the ball
// applies them, and its per-step flags are cleared at the end of the step.
#include "support/GameTest.h"

#include "game/PaintMixer.h"
#include "game/PlayerView.h"

#include <functional>
#include <utility>

class BallStepper : public engine::Component {
public:
    std::function<void()> step;
    void FixedUpdate() override {
        if (step) step();
    }
};

/// Runs a call inside the next frame (in its Update hook), as game code calls the paint.
class FrameCall : public engine::Component {
public:
    std::function<void()> call;
    void Update() override {
        if (call) std::exchange(call, nullptr)();
    }
};

class BallTest : public GameTest {
protected:
    BallTest() {
        engine::SceneObject* o = Instantiate("Ball/Ball");
        ball = o ? o->GetComponent<game::PlayerView>() : nullptr;
        if (ball) ball->Initialize();
    }

    /// Steps the ball in every physics step from now on, with `drag` as the steering input.
    void DriveBall(engine::Vec2 drag = {0, 0}, bool steer = false) {
        auto* s = AddTo<BallStepper>("Stepper");
        s->step = [this, drag, steer] {
            if (steer) ball->AddForce(ball->CalcForceByInput(drag));
            ball->AddForce(ball->CalcCurrentBuoyancy());
            ball->ManualFixedUpdate(engine::Time::deltaTime());
            onStep();
            ball->ManualLateUpdate();
        };
    }

    /// Steps one frame with `f` called inside it, before the frame is drawn.
    void InFrame(std::function<void()> f) {
        if (!_frameCall) _frameCall = AddTo<FrameCall>("FrameCall");
        _frameCall->call = std::move(f);
        Step();
    }

    game::PaintMixer& paint() { return *ball->paint(); }
    engine::Color PaintAt(engine::Vec2 uv) {
        const auto& t = *paint().mainTexture();
        return t.GetPixel(static_cast<int>(uv.x * static_cast<float>(t.width() - 1) + 0.5f),
                          static_cast<int>(uv.y * static_cast<float>(t.height() - 1) + 0.5f));
    }

    game::PlayerView* ball = nullptr;
    std::function<void()> onStep = [] {};

private:
    FrameCall* _frameCall = nullptr;
};
