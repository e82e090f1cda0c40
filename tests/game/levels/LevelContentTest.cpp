// Every level template: loads cleanly, has what the game and the crowd rely on, and the levels
// grow harder in order.
#include "game/levels/LevelFixture.h"

#include "game/CrowdLayers.h"
#include "game/GoalView.h"
#include "game/PinView.h"

#include <set>

using namespace engine;

namespace {

/// What a course holds, read back from the loaded level.
struct Course {
    float length = 0;
    int people = 0;
    int waterStretches = 0;
    float narrowestLane = 9;
};

} // namespace

class LevelContentTest : public LevelFixture {
protected:
    Course Read() {
        Step(1); // the physics places the colliders
        Course c;
        c.length = GoalZ();
        c.people = int(level->GetComponentsInChildren<game::HumanView>().size());
        c.waterStretches = int(Tagged("Water").size());
        // The strips, lanes and decks the ball rides; the banks beside a ramp's trench are the
        // deck going on, however narrow.
        for (Collider* f : Tagged("Floor"))
            if (f->sceneObject().name().rfind("Bank", 0) != 0)
                c.narrowestLane = std::min(c.narrowestLane, f->bounds().size().x);
        return c;
    }
};

TEST_F(LevelContentTest, EveryLevelHasTheCourseTheGameAndTheCrowdExpect) {
    for (int n = 1; n <= LevelCount; ++n) {
        SCOPED_TRACE(LevelName(n));
        log.Clear();
        ASSERT_NE(Load(n), nullptr);
        ASSERT_NE(level->goal(), nullptr);
        EXPECT_EQ(level->GetComponentsInChildren<game::GoalView>().size(), 1u);
        Step(2); // people draw their colours on their first frame
        EXPECT_TRUE(log.Messages(LogLevel::Error).empty()) << log.Messages(LogLevel::Error).front();

        std::vector<game::HumanView*> people = level->GetComponentsInChildren<game::HumanView>();
        EXPECT_GE(people.size(), 30u);
        EXPECT_LE(people.size(), 300u);
        std::set<std::vector<float>> colours;
        for (game::HumanView* h : people)
            colours.insert({h->color.r, h->color.g, h->color.b});
        EXPECT_EQ(colours.size(), 4u);

        // Floors carry colliders the ball rolls on, all at the decks' height; the goal stands on
        // one, across its whole width.
        std::vector<Bounds> floors = FloorBounds();
        ASSERT_FALSE(floors.empty());
        for (const Bounds& b : floors)
            EXPECT_NEAR(b.max().y, 0.0f, 1e-3f);
        for (float dx : {-3.9f, 0.0f, 3.9f})
            EXPECT_TRUE(Floored(floors, GoalAt().x + dx, GoalZ())) << dx;
        for (Collider* f : Tagged("Floor"))
            EXPECT_FALSE(f->isTrigger()) << f->sceneObject().Path();

        // Obstacle volumes: triggers on the obstacle layer, every kind present.
        for (const char* tag : {"JumpTrigger", "HurdleJumpTrigger", "PassUnderTrigger"}) {
            std::vector<Collider*> volumes = Tagged(tag);
            EXPECT_FALSE(volumes.empty()) << tag;
            for (Collider* v : volumes) {
                EXPECT_TRUE(v->isTrigger()) << v->sceneObject().Path();
                EXPECT_EQ(v->sceneObject().layer(), game::CrowdLayers::Obstacle) << v->sceneObject().Path();
                // Something to see stands just beyond the volume.
                EXPECT_GT(v->transform().parent()->childCount(), 1u) << v->sceneObject().Path();
            }
        }

        // Water: trigger volumes at the ball's water plane, each under a stretch without full floor.
        std::vector<Collider*> water = Tagged("Water");
        EXPECT_FALSE(water.empty());
        for (Collider* w : water) {
            Bounds b = w->bounds();
            EXPECT_TRUE(w->isTrigger());
            EXPECT_LE(b.min().y, -8.0f);
            EXPECT_GE(b.max().y, -8.0f - 0.5f);
            bool open = false;
            for (float x = -4.0f; x <= 4.0f && !open; x += 0.5f)
                open = !Floored(floors, b.center.x + x, b.center.z);
            EXPECT_TRUE(open) << w->sceneObject().Path() << " lies under a full-width floor";
        }

        // Pins stand on the floor, their references resolved (no error above).
        std::vector<game::PinView*> pins = level->GetComponentsInChildren<game::PinView>();
        EXPECT_GE(pins.size(), 6u);
        for (game::PinView* p : pins)
            EXPECT_TRUE(Floored(floors, p->transform().position().x, p->transform().position().z));

        // People start on the floor, not over the water.
        for (game::HumanView* h : people)
            EXPECT_TRUE(Floored(floors, h->transform().position().x, h->transform().position().z))
                << h->sceneObject().Path();
        scene().Destroy(levelRoot);
        Step(1);
    }
}

TEST_F(LevelContentTest, LevelsGrowLongerFullerAndWetterInOrder) {
    std::vector<Course> courses;
    for (int n = 1; n <= LevelCount; ++n) {
        ASSERT_NE(Load(n), nullptr) << LevelName(n);
        courses.push_back(Read());
        const Course& c = courses.back();
        std::printf("[Levels] %s: length %.0f, people %d, water stretches %d, narrowest lane %.2f\n",
                    LevelName(n).c_str(), c.length, c.people, c.waterStretches, c.narrowestLane);
        scene().Destroy(levelRoot);
        Step(1);
    }
    for (size_t i = 1; i < courses.size(); ++i) {
        SCOPED_TRACE(LevelName(int(i) + 1));
        const Course &a = courses[i - 1], &b = courses[i];
        EXPECT_GT(b.length, a.length);
        EXPECT_GT(b.people, a.people);
        EXPECT_GE(b.waterStretches, a.waterStretches);
        EXPECT_LE(b.narrowestLane, a.narrowestLane);
    }
}
