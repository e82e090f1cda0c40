// The effect view: a play from activation until its emitters die out, stop requests, tint
// and material overrides.
#include "FxTestContent.h"

#include "Views/FxView.h"
#include "particles/ParticleSystemRenderer.h"
#include "support/ExpectColor.h"

using namespace engine;
using namespace game;

namespace {

// Holds the default burst, already initialized but not yet played: the emitters are inactive until
// a test starts CoPlay.
class FxViewTest : public FxTest {
protected:
    FxViewTest() {
        fx = Instantiate("Effects/Burst")->GetComponent<FxView>();
        fx->Initialize();
    }
    // The index follows the order of the `_particles` references in the JSON: spark first, then
    // smoke.
    ParticleSystem& Spark() { return *fx->particles()[0]; }
    ParticleSystem& Smoke() { return *fx->particles()[1]; }
    FxView* fx = nullptr;
};

TEST_F(FxViewTest, PlaysFromActivationUntilEveryEmitterHasDiedOut) {
    EXPECT_FALSE(Spark().sceneObject().activeSelf()) << "Initialize deactivates the emitters";
    RoutineHandle play = fx->StartRoutine(fx->CoPlay());
    EXPECT_TRUE(fx->playing);
    EXPECT_TRUE(Spark().sceneObject().activeSelf());
    EXPECT_EQ(Spark().particleCount(), 6) << "activation started the burst";
    // At 0.4 s the smoke's 0.2 s particles are gone but the spark's 0.5 s ones are not, so the
    // play has to wait for the emitter that lasts longest.
    StepSeconds(0.4f);
    EXPECT_TRUE(fx->playing);
    EXPECT_TRUE(play.IsRunning());
    // 0.6 s in all is past the spark's 0.5 s, so the play ends and switches both emitters off.
    StepSeconds(0.2f);
    EXPECT_FALSE(play.IsRunning());
    EXPECT_FALSE(fx->playing);
    EXPECT_FALSE(Spark().sceneObject().activeSelf());
    EXPECT_FALSE(Smoke().sceneObject().activeSelf());
}

TEST_F(FxViewTest, AnEffectAlreadyOverEndsInItsFirstStep) {
    WriteEffect("Effects/Empty", 0.5f);
    Write("Effects/Empty.json",
          R"({"name": "Empty", "components": [{"type": "FxView", "_particles": [{"ref": "e"}]}],
        "children": [{"name": "E", "components": [{"type": "ParticleSystem", "id": "e", "playOnAwake": false}]}]})");
    auto* empty = Instantiate("Effects/Empty")->GetComponent<FxView>();
    empty->Initialize();
    // With playOnAwake off, activation emits nothing. StartRoutine runs the first step at once,
    // and that step finds no living emitter, so the play is over before any Step.
    RoutineHandle play = empty->StartRoutine(empty->CoPlay());
    EXPECT_FALSE(play.IsRunning());
    EXPECT_FALSE(empty->playing);
    EXPECT_FALSE(empty->particles()[0]->sceneObject().activeSelf());
}

TEST_F(FxViewTest, StopEndsThePlayAtItsNextStepLeavingItActive) {
    RoutineHandle play = fx->StartRoutine(fx->CoPlay());
    // Stop only records a request. The running play looks at it when it is next resumed, which is
    // why a Step has to come before the handle reports the end.
    fx->Stop();
    EXPECT_TRUE(play.IsRunning()) << "not in the step it started";
    Step();
    EXPECT_FALSE(play.IsRunning());
    // A play ended by a request skips the closing work of a natural end: `playing` stays true and
    // the emitters stay active.
    EXPECT_TRUE(fx->playing);
    EXPECT_TRUE(fx->stopRequested());
    EXPECT_TRUE(Spark().sceneObject().activeSelf());
    // A new play clears the request.
    RoutineHandle again = fx->StartRoutine(fx->CoPlay());
    // If the old request were kept, the second play would end at its first resumption instead of
    // running its full time.
    EXPECT_FALSE(fx->stopRequested());
    // 0.6 s outlasts the 0.5 s particles, so this play ends by itself.
    StepSeconds(0.6f);
    EXPECT_FALSE(again.IsRunning());
}

TEST_F(FxViewTest, SetColorKeepsEachEmittersAlpha) {
    // Only red, green and blue are taken from the argument. Its alpha of 1 is dropped, and the
    // JSON's 0.5 for the spark and 0.8 for the smoke remain.
    fx->SetColor(Color(1, 0, 0, 1));
    ExpectColor(Spark().startColor.color, Color(1, 0, 0, 0.5f), 1e-6f);
    ExpectColor(Smoke().startColor.color, Color(1, 0, 0, 0.8f), 1e-6f);
    EXPECT_EQ(Smoke().startColor.mode, ValueMode::Constant) << "a random start colour becomes constant";
    // The burst is emitted on activation, after the tint, so its particles are born with the new
    // colour.
    fx->StartRoutine(fx->CoPlay());
    ExpectColor(Spark().particles()[0].startColor, Color(1, 0, 0, 0.5f), 1e-6f);
}

TEST_F(FxViewTest, MaterialOverridesMakeOneCopyPerEmitterUntilInitialize) {
    auto* renderer = Spark().GetComponent<ParticleSystemRenderer>();
    // Kept as a plain pointer because the test compares identity: it shows whether the renderer
    // draws the shared material or a copy.
    const Material* shared = renderer->sharedMaterial().get();
    fx->OverrideMaterialColor(Color(0, 1, 0, 0.25f));
    fx->OverrideMaterialQueue(2990);
    const Material* own = renderer->drawnMaterial();
    EXPECT_NE(own, shared);
    EXPECT_EQ(fx->materialCount(), 1u) << "the emitter without a renderer is skipped";
    // The second colour replaces the first on the same copy, while the queue of 2990 set in
    // between has to survive it.
    fx->OverrideMaterialColor(Color(0, 0, 1, 1));
    EXPECT_EQ(renderer->drawnMaterial(), own) << "reused, not copied again";
    ExpectColor(own->color(), Color(0, 0, 1, 1), 1e-6f);
    EXPECT_EQ(own->renderQueue(), 2990);
    // The shared material keeps the white from its JSON, so other users of it don't see the
    // override.
    ExpectColor(shared->color(), Color(1, 1, 1, 1), 1e-6f);

    fx->Initialize();
    EXPECT_EQ(fx->materialCount(), 0u);
    EXPECT_EQ(renderer->drawnMaterial(), shared) << "the copy is gone";
    // After Initialize dropped the first copy, the next override has to make a new one, not write
    // into the shared material.
    fx->OverrideMaterialQueue(3000);
    EXPECT_NE(renderer->drawnMaterial(), shared);
    EXPECT_EQ(renderer->drawnMaterial()->renderQueue(), 3000);
}

TEST_F(FxViewTest, StopEmitLetsParticlesLiveAndStartEmitResumes) {
    Write("Effects/Stream.json",
          R"({"name": "Stream", "components": [{"type": "FxView", "_particles": [{"ref": "e"}]}],
        "children": [{"name": "E", "components": [{"type": "ParticleSystem", "id": "e", "rateOverTime": 20,
        "startLifetime": {"value": 10}},
        {"type": "ParticleSystemRenderer"}]}]})");
    auto* stream = Instantiate("Effects/Stream")->GetComponent<FxView>();
    // Initialize is not called here, so the emitter stays active and streams from its creation.
    // Its particles live 10 s, longer than the whole test, so the count changes through emission
    // alone.
    ParticleSystem& e = *stream->particles()[0];
    StepSeconds(0.5f);
    stream->StopEmit();
    int count = e.particleCount();
    StepSeconds(0.5f);
    EXPECT_EQ(e.particleCount(), count);
    stream->StartEmit();
    StepSeconds(0.5f);
    // 20 particles a second for 0.5 s make 10 more, and none has died in the meantime.
    EXPECT_EQ(e.particleCount(), count + 10);
}

} // namespace
