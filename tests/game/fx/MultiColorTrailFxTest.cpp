// The colour trail: one clone per distinct colour, descending render queues that only
// Initialize restarts, clearing, and emission switched on all trails together.
#include "FxTestContent.h"

#include "game/MultiColorTrailFx.h"
#include "particles/ParticleSystemRenderer.h"
#include "support/ExpectColor.h"

#include <algorithm>

using namespace engine;
using namespace game;

namespace {

// Holds an initialized trail component with no colours yet. The template emits 20 particles a
// second that live 10 s, so within a test the counts only grow while emission is on.
class MultiColorTrailFxTest : public FxTest {
protected:
    // Both JSON files have to exist before Instantiate, since the rig names the trail template by
    // its path.
    MultiColorTrailFxTest() {
        Write("Effects/Trail.json",
              R"({"name": "Trail", "components": [{"type": "FxView", "_particles": [{"ref": "e"}]}],
          "children": [{"name": "E", "components": [
            {"type": "ParticleSystem", "id": "e", "rateOverTime": 20, "startLifetime": {"value": 10}},
            {"type": "ParticleSystemRenderer", "material": "Effects/Spark"}]}]})");
        Write("Rig.json", R"({"name": "Rig", "children": [{"name": "FxRoot", "id": "root"}],
          "components": [{"type": "MultiColorTrailFx", "_fxRoot": {"ref": "root"}, "_trailFxTemplate": "Effects/Trail"}]})");
        trail = Instantiate("Rig")->GetComponent<MultiColorTrailFx>();
        trail->Initialize();
    }
    // `i` counts trails in the order their colours were added and must be below fxViews().size().
    // The material is the one actually drawn, so it shows the trail's own colour and queue.
    const Material& MaterialOf(size_t i) const {
        return *trail->fxViews()[i]->particles()[0]->GetComponent<ParticleSystemRenderer>()->drawnMaterial();
    }
    Transform& FxRoot() const { return *trail->transform().Find("FxRoot"); }
    MultiColorTrailFx* trail = nullptr;
};

TEST_F(MultiColorTrailFxTest, OneTrailPerColourWithDescendingQueues) {
    const Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
    trail->AddColor(red);
    trail->AddColor(blue);
    // Red already has a trail, so this call adds none and uses up no queue.
    trail->AddColor(red);
    ASSERT_EQ(trail->fxViews().size(), 2u);
    EXPECT_EQ(FxRoot().childCount(), 2u);
    EXPECT_EQ(MaterialOf(0).renderQueue(), 3000);
    EXPECT_EQ(MaterialOf(1).renderQueue(), 2999);
    ExpectColor(MaterialOf(0).color(), red, 0.0f);
    ExpectColor(MaterialOf(1).color(), blue, 0.0f);
    // The offset counts queues handed out: 3000 - 0 for red and 3000 - 1 for blue. The repeated
    // red left it at 2, so the next new colour gets 2998.
    EXPECT_EQ(trail->offsetRenderQueue(), 2);
    trail->AddColor(Color(1, 0, 0, 0.5f));
    EXPECT_EQ(trail->fxViews().size(), 3u) << "a colour differing only in alpha is another trail";
}

TEST_F(MultiColorTrailFxTest, QueuesCarryOverAClearButNotAnInitialize) {
    struct Case {
        bool initialize;
        int greenQueue;
    };
    // Red and blue take 3000 and 2999 in both cases. After ClearColor the offset is still 2 and
    // green gets 2998; after Initialize it is 0 again and green gets 3000.
    for (Case c : {Case{false, 2998}, Case{true, 3000}}) {
        // Needed for the second case, which would otherwise start with the trails and the offset
        // that the first one left.
        trail->Initialize();
        trail->AddColor(Color(1, 0, 0, 1));
        trail->AddColor(Color(0, 0, 1, 1));
        if (c.initialize)
            trail->Initialize();
        else
            trail->ClearColor();
        Step(); // destroyed objects are freed at the end of the frame
        EXPECT_EQ(FxRoot().childCount(), 0u);
        EXPECT_TRUE(trail->fxViews().empty());
        trail->AddColor(Color(0, 1, 0, 1));
        ASSERT_EQ(trail->fxViews().size(), 1u);
        EXPECT_EQ(MaterialOf(0).renderQueue(), c.greenQueue) << (c.initialize ? "Initialize" : "ClearColor");
        // Red was used before the clear. Were it still remembered, this call would add no trail.
        trail->AddColor(Color(1, 0, 0, 1));
        EXPECT_EQ(trail->fxViews().size(), 2u) << "the cleared colours are gone too";
    }
}

TEST_F(MultiColorTrailFxTest, ClearDestroysAnyOtherChildOfTheRoot) {
    Create("Stray", &FxRoot().sceneObject());
    trail->AddColor(Color(1, 0, 0, 1));
    trail->ClearColor();
    // Read without a Step, so the children have to leave the root during ClearColor itself and not
    // at the end of the frame.
    EXPECT_EQ(FxRoot().childCount(), 0u);
}

TEST_F(MultiColorTrailFxTest, EmissionStopsAndStartsOnEveryTrail) {
    trail->StopEmit(); // no trails: nothing to do
    trail->StartEmit();
    trail->AddColor(Color(1, 0, 0, 1));
    trail->AddColor(Color(0, 0, 1, 1));
    StepSeconds(0.5f);
    trail->StopEmit();
    std::vector<int> counts;
    for (const auto& fx : trail->fxViews()) {
        // Checked right after StopEmit, with no Step between: the switch takes effect at once.
        EXPECT_FALSE(fx->particles()[0]->isEmitting());
        counts.push_back(fx->particles()[0]->particleCount());
    }
    StepSeconds(0.5f);
    for (size_t i = 0; i < counts.size(); ++i)
        EXPECT_EQ(trail->fxViews()[i]->particles()[0]->particleCount(), counts[i]) << "particles live on";
    // Emission resumes for 0.5 s at 20 a second, which adds 10 to each trail, on top of the
    // particles that outlived the pause.
    trail->StartEmit();
    StepSeconds(0.5f);
    for (size_t i = 0; i < counts.size(); ++i)
        EXPECT_EQ(trail->fxViews()[i]->particles()[0]->particleCount(), counts[i] + 10);
}

} // namespace

TEST_F(MultiColorTrailFxTest, TrailsComeFromThePoolAndAClearPutsThemBack) {
    // The braces make a size_t copy, so the macro binds its reference to that copy and not to the
    // class constant.
    ASSERT_EQ(trail->idleCount(), size_t{MultiColorTrailFx::PoolSize});
    const Color colours[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 0, 1),
                             Color(0, 1, 1, 1)};
    for (const Color& c : colours)
        trail->AddColor(c);
    ASSERT_EQ(trail->fxViews().size(), 5u) << "a colour beyond the pool gets a clone of its own";
    EXPECT_EQ(trail->idleCount(), 0u);
    EXPECT_EQ(FxRoot().childCount(), 5u);
    // Plain pointers are enough, as they serve only to recognise a trail later. The list has to be
    // taken now because ClearColor empties fxViews().
    std::vector<FxView*> used;
    for (const auto& fx : trail->fxViews())
        used.push_back(fx.get());
    trail->ClearColor();
    Step();
    EXPECT_EQ(FxRoot().childCount(), 0u);
    // The clone made beyond the pool is kept as well, so the pool can grow past PoolSize.
    EXPECT_EQ(trail->idleCount(), 5u) << "every trail went back, none was destroyed";
    // Magenta is none of the five earlier colours, so a known pointer proves that the object is
    // reused, not that a colour was found again.
    trail->AddColor(Color(1, 0, 1, 1));
    ASSERT_EQ(trail->fxViews().size(), 1u);
    FxView* again = trail->fxViews()[0].get();
    EXPECT_NE(std::find(used.begin(), used.end(), again), used.end()) << "the trail is one made before";
    EXPECT_TRUE(again->sceneObject().activeInHierarchy());
    EXPECT_EQ(again->transform().parent(), &FxRoot());
    // The material still has to be recoloured on reuse, or the trail would show the colour of its
    // earlier use.
    ExpectColor(MaterialOf(0).color(), Color(1, 0, 1, 1), 0.0f);
    StepSeconds(0.5f);
    EXPECT_GT(again->particles()[0]->particleCount(), 0) << "a trail taken from the pool emits afresh";
}
