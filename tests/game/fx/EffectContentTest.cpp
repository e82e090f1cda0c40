// The game's effect templates: each loads, lists emitters that play, and a played clone
// dies out on its own and goes back to idle (the trail, which loops, stops on StopEmit).
#include "support/GameTest.h"

#include "Views/FxView.h"
#include "game/FxPlayer.h"
#include "particles/ParticleSystemRenderer.h"

using namespace engine;
using namespace game;

namespace {

class EffectContentTest : public GameTest {};

TEST_F(EffectContentTest, EveryOneShotEffectPlaysAndDiesOut) {
    auto* owner = AddTo<Component>("Owner");
    SceneObject* root = Create("Root");
    for (const char* path :
         {"Effects/Splash", "Effects/DeathBurst", "Effects/Hit", "Effects/LevelComplete"}) {
        // A pool of one makes pool()[0] the very clone that the play below uses, so the same
        // pointer can be checked before, during and after it.
        FxPlayer player(&root->transform(), Resources::LoadTemplate(path), 1);
        player.Initialize();
        ASSERT_EQ(player.pool().size(), 1u) << path;
        FxView* fx = player.pool()[0].get();
        ASSERT_FALSE(fx->particles().empty()) << path;
        RoutineHandle play = owner->StartRoutine(player.CoPlay({0, 0, 5}, Color(1, 0, 0, 1)));
        // Particles are counted after a frame has passed, so that the emitters have been updated.
        Step();
        int live = 0;
        for (const auto& p : fx->particles()) {
            ASSERT_TRUE(p) << path << ": an emitter reference that names nothing";
            EXPECT_NE(p->GetComponent<ParticleSystemRenderer>(), nullptr) << path;
            // Summed over all emitters of the effect, so one that stays silent passes as long as
            // another emits.
            live += p->particleCount();
        }
        EXPECT_GT(live, 0) << path;
        StepSeconds(4.0f);
        EXPECT_FALSE(play.IsRunning()) << path << " never dies out";
        EXPECT_FALSE(fx->playing) << path;
        // The clone is back in the pool, so the play released it and did not merely stop.
        EXPECT_EQ(player.pool().size(), 1u) << path;
    }
    // Checked once after the loop, so an error logged by any of the four effects fails the test
    // here.
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
}

TEST_F(EffectContentTest, TheTrailEmitsAsItMovesAndStopsOnRequest) {
    auto* fx = Instantiate("Effects/Trail")->GetComponent<FxView>();
    ASSERT_NE(fx, nullptr);
    ParticleSystem& e = *fx->particles()[0];
    StepSeconds(0.5f);
    EXPECT_EQ(e.particleCount(), 0) << "standing still leaves no trail";
    // Thirty moves of 0.2 cover 6 units, so more than 40 live particles means upwards of six for
    // each unit travelled.
    for (int i = 0; i < 30; ++i) {
        fx->transform().Translate({0, 0, 0.2f});
        Step();
    }
    EXPECT_GT(e.particleCount(), 40);
    fx->StopEmit();
    // StopEmit ends new emission only; this time lets the particles already out fade before
    // IsAlive is checked.
    StepSeconds(1.5f);
    EXPECT_FALSE(e.IsAlive());
}

TEST_F(EffectContentTest, TheEffectsDemoRunsCleanly) {
    ASSERT_TRUE(app->LoadScene("Demos/EffectsDemo"));
    StepSeconds(0.5f);
    int live = 0;
    for (const ParticleSystem* ps : scene().FindAll<ParticleSystem>())
        live += ps->particleCount();
    // A total for the whole scene, not a minimum for each system.
    EXPECT_GT(live, 100);
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
}

} // namespace
