// People need ground: one whose feet leave every solid surface falls and is removed, never as a
// kill; one that stays over solid ground runs on as before. And a person is drawn in its own
// colour from the very frame it is cloned in.
#include "game/crowd/CrowdFixture.h"

#include "core/Component.h"
#include "render/MeshRenderer.h"

#include <algorithm>

using namespace engine;
using game::HumanView;

namespace {

/// Clones a person from the template in its Update, as the level's set-up routine does: after
/// the frame's Starts have run and before the frame is drawn.
class CloneInUpdate : public Component {
public:
    Transform* parent = nullptr;
    HumanView* cloned = nullptr;
    void Update() override {
        if (cloned) return;
        auto t = Resources::LoadTemplate("People/Human");
        SceneObject* o = t ? t->Instantiate(sceneObject().scene(), parent) : nullptr;
        cloned = o ? o->GetComponent<HumanView>() : nullptr;
    }
};

} // namespace

class HumanGroundTest : public CrowdFixture {
protected:
    /// A solid slab across `x0..x1` and along `z0..z1`, its top at `top`.
    void Slab(float x0, float x1, float z0, float z1, float top) {
        SceneObject* o = Create("Slab", levelObject);
        o->transform().SetPosition({(x0 + x1) * 0.5f, top - 0.5f, (z0 + z1) * 0.5f});
        o->AddComponent<BoxCollider>()->SetSize({x1 - x0, 1, z1 - z0});
    }
};

// One runner per lane, each starting on a deck that ends 12 ahead of it; what comes after the
// deck's end decides whether it runs on.
TEST_F(HumanGroundTest, ARunnerFallsOffWhereTheGroundEndsAndRunsOnWhereItGoesOn) {
    deck->transform().SetPosition({0, -0.5f, -10000}); // out of the way: every lane has its own
    struct Lane {
        const char* what;
        float nextTop; // the top of the slab after the deck, or NAN for none
        bool runsOn;
    };
    const Lane lanes[] = {
        {"the deck ends over nothing", NAN, false},
        {"a step down too deep, onto a ramp's top", -0.4f, false},
        {"a deck right after, at the same height", 0.0f, true},
        {"a deck right after, a little lower", -0.2f, true},
    };
    std::vector<HumanView*> people;
    for (size_t i = 0; i < std::size(lanes); ++i) {
        const float x = float(i) * 20.0f;
        Slab(x - 3, x + 3, -5, 12, 0.0f);
        if (!std::isnan(lanes[i].nextTop)) Slab(x - 3, x + 3, 12, 400, lanes[i].nextTop);
        people.push_back(Person({x, 0, 0}));
    }
    StartLevel();
    Step(2);
    for (HumanView* h : people)
        SeeBall(h);
    std::vector<Ref<HumanView>> refs(people.begin(), people.end());
    StepSeconds(8.0f); // noticing, then running (2 a second at the least): everyone is past the end
    for (size_t i = 0; i < std::size(lanes); ++i) {
        SCOPED_TRACE(lanes[i].what);
        if (lanes[i].runsOn) {
            ASSERT_NE(refs[i].get(), nullptr);
            EXPECT_FALSE(refs[i]->falling());
            EXPECT_GT(refs[i]->currentPosition().z, 14.0f) << "not past the deck's end";
            EXPECT_NEAR(refs[i]->currentPosition().y, 0.0f, 1e-4f);
        } else {
            EXPECT_EQ(refs[i].get(), nullptr) << "the runner is still in the level";
        }
        // A fall is never a kill: the level never listed the person as hit.
        for (const auto& hits : hitsPerStep)
            EXPECT_EQ(std::count(hits.begin(), hits.end(), people[i]), 0);
    }
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
}

// Courses have long narrow decks, which a ray cast from just above misses at some spots: people
// spread over one keep their ground wherever they stand.
TEST_F(HumanGroundTest, PeopleAnywhereOnALongNarrowDeckKeepTheirGround) {
    deck->transform().SetPosition({0, -0.5f, -10000});
    Slab(-4.5f, 4.5f, -200, 200, 0.0f);
    std::vector<Ref<HumanView>> people;
    for (int i = 0; i < 40; ++i)
        people.emplace_back(Person({float(i % 4) * 2.5f - 3.75f, 0, float(i) * 7.3f - 145.0f}));
    StartLevel();
    StepSeconds(1.0f);
    for (size_t i = 0; i < people.size(); ++i) {
        ASSERT_NE(people[i].get(), nullptr) << "person " << i << " fell off the deck";
        EXPECT_FALSE(people[i]->falling()) << "person " << i;
    }
}

// A person that walks off drops as it goes, meets nothing on the way, and is gone under the
// sea's level; the ball touching it meanwhile does not kill it.
TEST_F(HumanGroundTest, AFallingPersonDropsKeepsItsPaceAndIsNoKill) {
    deck->transform().SetPosition({0, -0.5f, -10000});
    Slab(-3, 3, -5, 2, 0.0f);
    HumanView* h = Person({0, 0, 0});
    Ref<HumanView> ref(h);
    StartLevel();
    Step(2);
    SeeBall(h);
    ASSERT_TRUE(StepUntil([h] { return h->falling(); }, 5.0f));
    const Vec3 start = h->currentPosition();
    Kill(h);
    Step(6);
    ASSERT_NE(ref.get(), nullptr);
    EXPECT_FALSE(h->dead());
    EXPECT_LT(h->currentPosition().y, start.y - 0.05f);
    EXPECT_GT(h->currentPosition().z, start.z + 0.2f) << "it keeps running forward as it drops";
    StepSeconds(2.0f);
    EXPECT_EQ(ref.get(), nullptr);
    for (const auto& hits : hitsPerStep)
        EXPECT_TRUE(hits.empty());
}

// The level's set-up clones its people inside a frame, after that frame's Starts: the frame
// draws them, so they must already wear their colour, on every part cut from the clothes.
TEST_F(HumanGroundTest, APersonClonedMidFrameIsDrawnInItsOwnColourInThatFrame) {
    auto clothes = std::dynamic_pointer_cast<Material>(Resources::LoadAsset("People/HumanBody"));
    ASSERT_NE(clothes, nullptr);
    auto* cloner = AddTo<CloneInUpdate>("Cloner");
    cloner->parent = &crowd->transform();
    Step();
    HumanView* h = cloner->cloned;
    ASSERT_NE(h, nullptr);
    ASSERT_NE(h->material(), nullptr);
    EXPECT_EQ(h->material()->color(), h->color);
    int dressed = 0;
    for (MeshRenderer* part : h->sceneObject().GetComponentsInChildren<MeshRenderer>()) {
        EXPECT_NE(part->drawnMaterial(), clothes.get()) << part->sceneObject().Path();
        dressed += part->drawnMaterial() == h->material().get();
    }
    EXPECT_GT(dressed, 1) << "the clothes are more than one part";
}
