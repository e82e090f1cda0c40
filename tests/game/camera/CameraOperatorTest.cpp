// The camera operator: shifting a camera so that its line of sight meets a point, at once,
// eased, and by tracking a point over a duration.
#include "support/ExpectVec.h"
#include "support/GameTest.h"

#include "Presentations/CameraOperator.h"
#include "core/Time.h"

#include <cmath>

using namespace engine;
using game::CameraOperator;

namespace {

/// Gives the operator each frame's time, as its owner must.
class OperatorDriver : public Component {
public:
    CameraOperator* op = nullptr;
    void Update() override {
        if (op) op->ManualUpdate(Time::deltaTime());
    }
};

class CameraOperatorTest : public GameTest {
protected:
    CameraOperatorTest() {
        camera = Create("Camera");
        camera->transform().SetPosition({0, 10, -10});
        camera->transform().SetEulerAngles({45, 0, 0}); // looking down at 45°: forward (0, −0.7071, 0.7071)
        op = std::make_unique<CameraOperator>(camera->transform());
        host = AddTo<OperatorDriver>("Host");
    }
    Vec3 Position() const { return camera->transform().position(); }

    SceneObject* camera = nullptr;
    std::unique_ptr<CameraOperator> op;
    OperatorDriver* host = nullptr;
};

TEST_F(CameraOperatorTest, FocusImmediatelyPutsTheTargetOnTheLineOfSight) {
    op->FocusCameraImmediately({2, 0, 3});
    ExpectVec(Position(), {2, 10, -7});
    // A target at another height is met on the plane at its own height.
    op->FocusCameraImmediately({2, 4, 3});
    ExpectVec(Position(), {2, 10, -3});
    ExpectVec(camera->transform().forward(), {0, -0.70710677f, 0.70710677f}); // never turned
}

TEST_F(CameraOperatorTest, TrackDownClosesAGrowingShareOfTheGapThenEnds) {
    host->op = op.get();
    op->ManualUpdate(0.25f);
    // The target lies 4 units to the side of where the camera looks: the gap is along x.
    const Vec3 target{4, 0, 0};
    auto gap = [&] { return target.x - Position().x; };
    std::vector<float> gaps{gap()};
    RoutineHandle h = host->StartRoutine(op->CoTrackDownCamera([&] { return target; }, 1.0f));
    gaps.push_back(gap());
    EXPECT_TRUE(op->operating());
    for (int i = 0; i < 6; ++i) {
        Step(1, 0.25f);
        gaps.push_back(gap());
    }
    EXPECT_FALSE(op->operating());
    // The share left open in each of the five steps; then nothing moves.
    const float k[] = {0.9625f, 0.925f, 0.8875f, 0.85f, 0.85f, 1.0f};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(gaps[i + 1], gaps[i] * k[i], 1e-4f) << "step " << i;
    EXPECT_NEAR(CameraOperator::TrackFactor(0.75f, 1.0f), 0.9625f, 1e-6f);
}

TEST_F(CameraOperatorTest, TrackDownRunsOnTheTimeItIsGiven) {
    // Never given a frame time: the remaining time never falls and the routine runs on.
    host->StartRoutine(op->CoTrackDownCamera([] { return Vec3{1, 0, 0}; }, 0.5f));
    Step(120);
    EXPECT_TRUE(op->operating());
    // A negative duration ends at its first step.
    CameraOperator other(camera->transform());
    host->StartRoutine(other.CoTrackDownCamera([] { return Vec3{1, 0, 0}; }, -1.0f));
    EXPECT_FALSE(other.operating());
}

TEST_F(CameraOperatorTest, FocusMovesOverTheDurationWithTheEaseCutOffAtTheEnds) {
    struct Case {
        Ease ease;
        const char* what;
    };
    for (Case c : {Case{Ease::Linear, "linear"}, Case{Ease::OutBack, "overshooting"},
                   Case{Ease::InBack, "undershooting"}}) {
        SCOPED_TRACE(c.what);
        camera->transform().SetPosition({0, 10, -10});
        host->StartRoutine(op->CoFocusCamera({2, 0, 3}, 0.5f, c.ease));
        EXPECT_TRUE(op->operating());
        float lowest = 1e9f, highest = -1e9f;
        for (int i = 0; i < 40 && op->operating(); ++i) {
            Step();
            lowest = std::min(lowest, Position().x);
            highest = std::max(highest, Position().x);
        }
        EXPECT_FALSE(op->operating());
        ExpectVec(Position(), {2, 10, -7});
        EXPECT_GE(lowest, 0.0f);
        EXPECT_LE(highest, 2.0f + 1e-5f);
    }
}

} // namespace
