// Once warmed up, the frames of a fleeing crowd allocate nothing on the heap, although motions
// start and end all the time: people stumble, look back and are pushed, each motion a chain of
// routines waiting on a cross-fade.
#include "CrowdFixture.h"

#include "physics/Rigidbody.h"
#include "support/AllocationCounter.h"

using namespace engine;
using game::HumanView;

class CrowdAllocationTest : public CrowdFixture {
protected:
    /// `people` in rows of ten, all of whom have seen a ball that then rolls after them.
    void BuildFleeingCrowd(int people) {
        SceneObject* floor = Create("Floor", levelObject);
        floor->SetTag("Floor");
        floor->transform().SetPosition({0, -0.5f, 150});
        floor->AddComponent<BoxCollider>()->SetSize({60, 1, 400});
        for (int i = 0; i < people; ++i) {
            HumanView* h = Person({float(i % 10) * 2.5f - 11.0f, 0, float(i / 10) * 2.5f});
            ASSERT_NE(h, nullptr);
            this->people.push_back(h);
        }
        SceneObject* b = Create("Roller");
        b->SetTag("Player");
        b->SetLayer(game::CrowdLayers::Ball);
        b->transform().SetPosition({0.3f, 0.5f, -15.0f});
        b->AddComponent<SphereCollider>()->SetRadius(0.5f);
        b->AddComponent<game::PlayerView>();
        roller = b->AddComponent<Rigidbody>();
        StartLevel();
        stepper->onStep = nullptr; // the fixture's record of every step's deaths would allocate
        Step(2);
        for (HumanView* h : this->people)
            SeeBall(h);
        StepSeconds(2.5f); // noticing is over, running has begun
        roller->SetVelocity({0, 0, 12});
    }

    /// Steps `frames` frames; returns how many times a person changed state in them. Allocates
    /// nothing itself once `before` has its size.
    int StepCountingChanges(int frames) {
        before.resize(people.size());
        for (size_t i = 0; i < people.size(); ++i)
            before[i] = people[i]->state();
        int changes = 0;
        for (int f = 0; f < frames; ++f) {
            Step();
            for (size_t i = 0; i < people.size(); ++i) {
                changes += people[i]->state() != before[i];
                before[i] = people[i]->state();
            }
        }
        return changes;
    }

    std::vector<HumanView*> people;
    std::vector<State> before;
    Rigidbody* roller = nullptr;
};

TEST_F(CrowdAllocationTest, FleeingFramesAllocateNothingAfterWarmUp) {
    BuildFleeingCrowd(80);
    StepCountingChanges(1200); // pools, lists and pair caches reach the sizes this crowd needs
    uint64_t allocations = 0;
    int changes = 0;
    {
        support::CountAllocations counting;
        changes = StepCountingChanges(300);
        allocations = counting.count();
    }
    int fleeing = 0;
    for (HumanView* h : people)
        fleeing += h->escaping() && !h->dead();
    EXPECT_EQ(allocations, 0u);
    // The frames were not quiet ones: the crowd still fled, and motions started and ended.
    EXPECT_GT(fleeing, 60);
    EXPECT_GT(changes, 40);
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
}
