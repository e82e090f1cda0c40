// The broadphase's trees stay shallow and its pairs right however a crowd arrives: built where
// it stands, or built at one point (as a template instantiated at its origin) and moved apart.
#include "engine/physics/PhysicsTestSupport.h"

#include "physics/PhysicsWorld.h"

#include <cmath>
#include <vector>

using namespace engine;

namespace {

constexpr int PeopleLayer = 5;
constexpr int Columns = 30, Rows = 20;
constexpr float Spacing = 1.0f, TriggerRadius = 0.55f; // neighbours touch, diagonals do not

enum class Arrival { InPlace, AtOnePointThenMoved, AtOnePointMovedInBatches };

struct ArrivalCase {
    const char* name;
    Arrival arrival;
};

Vec3 GridSpot(int i) {
    return {float(i % Columns) * Spacing, 0.0f, float(i / Columns) * Spacing};
}

} // namespace

class BroadphaseShapeTest : public PhysicsTest, public ::testing::WithParamInterface<ArrivalCase> {
protected:
    std::vector<Transform*> people;

    PhysicsWorld& world() { return scene().System<PhysicsWorld>(); }

    /// A kinematic body with a trigger sphere on a child object, as the game's people carry.
    Transform* Person(Vec3 at) {
        SceneObject* p = Create("Person");
        p->transform().SetPosition(at);
        p->AddComponent<Rigidbody>()->SetIsKinematic(true);
        SceneObject* volume = Create("Volume", p);
        volume->SetLayer(PeopleLayer);
        auto* s = volume->AddComponent<SphereCollider>();
        s->SetRadius(TriggerRadius);
        s->SetIsTrigger(true);
        return &p->transform();
    }

    /// Pairs of people whose spheres overlap, counted from their positions.
    size_t OverlappingPairs() const {
        size_t n = 0;
        for (size_t i = 0; i < people.size(); ++i)
            for (size_t j = i + 1; j < people.size(); ++j) {
                Vec3 d = people[i]->position() - people[j]->position();
                if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < 2.0f * TriggerRadius) ++n;
            }
        return n;
    }

    /// Far below a chain's depth (one per person), within what a sound tree of this size has.
    static int ShallowLimit() { return 5 * int(std::ceil(std::log2(double(Columns * Rows)))); }
};

TEST_P(BroadphaseShapeTest, CrowdTreeStaysShallowAndPairsStayRight) {
    for (int a = 0; a < Physics::LayerCount; ++a)
        for (int b = 0; b < Physics::LayerCount; ++b)
            Physics::IgnoreLayerCollision(a, b, a != PeopleLayer || b != PeopleLayer);
    const Arrival arrival = GetParam().arrival;
    const int n = Columns * Rows;
    for (int i = 0; i < n; ++i)
        people.push_back(Person(arrival == Arrival::InPlace ? GridSpot(i) : Vec3(0, 0, 0)));
    if (arrival == Arrival::AtOnePointThenMoved) {
        for (int i = 0; i < n; ++i)
            people[size_t(i)]->SetPosition(GridSpot(i));
    } else if (arrival == Arrival::AtOnePointMovedInBatches) {
        // A batch leaves the heap at the origin each step, the rest still stacked there.
        for (int first = 0; first < n; first += 50) {
            for (int i = first; i < first + 50; ++i)
                people[size_t(i)]->SetPosition(GridSpot(i));
            PhysicsSteps(1);
            EXPECT_LE(world().broadphaseDepth(), ShallowLimit()) << "after the batch from " << first;
        }
    }
    PhysicsSteps(2);
    EXPECT_LE(world().broadphaseDepth(), ShallowLimit());
    const size_t expected = OverlappingPairs();
    ASSERT_EQ(expected, size_t((Columns - 1) * Rows + Columns * (Rows - 1)));
    EXPECT_EQ(world().touchingPairCount(), expected);

    // Walking on: every other row steps half a spacing sideways, so pairs end and others begin.
    for (int step = 0; step < 10; ++step) {
        for (int i = 0; i < n; ++i)
            if ((i / Columns) % 2 == 1)
                people[size_t(i)]->SetPosition(people[size_t(i)]->position() + Vec3(0.06f, 0, 0));
        PhysicsSteps(1);
    }
    PhysicsSteps(1);
    EXPECT_LE(world().broadphaseDepth(), ShallowLimit());
    EXPECT_EQ(world().touchingPairCount(), OverlappingPairs());
}

INSTANTIATE_TEST_SUITE_P(Arrivals, BroadphaseShapeTest,
                         ::testing::Values(ArrivalCase{"InPlace", Arrival::InPlace},
                                           ArrivalCase{"AtOnePointThenMoved", Arrival::AtOnePointThenMoved},
                                           ArrivalCase{"AtOnePointMovedInBatches",
                                                       Arrival::AtOnePointMovedInBatches}),
                         [](const ::testing::TestParamInfo<ArrivalCase>& info) { return info.param.name; });

/// Between two steps, moves wait in the broadphase until its trees are next read: what comes in
/// between (another move of the same person, a person made or destroyed, a query) must find
/// the trees as if each move had been done at once.
class BroadphaseMovesBetweenStepsTest : public BroadphaseShapeTest {};

TEST_F(BroadphaseMovesBetweenStepsTest, WhatComesBetweenAMoveAndTheStepSeesIt) {
    for (int a = 0; a < Physics::LayerCount; ++a)
        for (int b = 0; b < Physics::LayerCount; ++b)
            Physics::IgnoreLayerCollision(a, b, a != PeopleLayer || b != PeopleLayer);
    for (int i = 0; i < Columns; ++i)
        people.push_back(Person(GridSpot(i)));
    PhysicsSteps(1);
    ASSERT_EQ(world().touchingPairCount(), size_t(Columns - 1));
    // One person leaves its row in two moves, each far out of its loose box.
    people[3]->SetPosition({3.0f * Spacing, 0, 4.0f});
    Collider* seen[4] = {};
    EXPECT_EQ(Physics::OverlapBox({3.0f * Spacing, 0, 4.0f}, {0.1f, 0.1f, 0.1f}, seen, 4), 1);
    people[3]->SetPosition({3.0f * Spacing, 0, 9.0f});
    // Another is made beside where the first went, a third destroyed after its own move.
    people.push_back(Person({3.0f * Spacing + 0.5f, 0, 9.0f}));
    people[8]->SetPosition({8.0f * Spacing, 0, 0.5f});
    scene().Destroy(&people[8]->sceneObject());
    people.erase(people.begin() + 8);
    EXPECT_EQ(Physics::OverlapBox({3.0f * Spacing, 0, 4.0f}, {0.1f, 0.1f, 0.1f}, seen, 4), 0);
    PhysicsSteps(2);
    EXPECT_EQ(world().touchingPairCount(), OverlappingPairs());
    EXPECT_EQ(OverlappingPairs(), size_t(Columns - 1 - 2 - 2 + 1));
}
