// The effect pool: clones made once, last released first, the oldest play taken over when
// every clone is busy, and an overtaken play leaving the pool and the play list alone.
#include "FxTestContent.h"

#include "game/FxPlayer.h"
#include "support/ExpectColor.h"

#include <algorithm>
#include <set>

using namespace engine;
using namespace game;

namespace {

class FxPlayerTest : public FxTest {
protected:
    // Plays run on `owner` while clones hang under `fxRoot`, so the child count of `fxRoot` is
    // exactly the number of clones made.
    FxPlayerTest() {
        owner = AddTo<Component>("Owner");
        fxRoot = Create("FxRoot");
    }
    std::unique_ptr<FxPlayer> Player(int poolNum) {
        auto p = std::make_unique<FxPlayer>(&fxRoot->transform(), Resources::LoadTemplate("Effects/Burst"),
                                            poolNum);
        p->Initialize();
        return p;
    }
    // The routine runs up to its first wait inside this call, so the play list, position and tint
    // can be checked before any frame passes.
    RoutineHandle Play(FxPlayer& p, Vec3 at, std::optional<Color> color = std::nullopt) {
        return owner->StartRoutine(p.CoPlay(at, color));
    }
    /// Every clone is either idle or running, exactly once.
    static void ExpectEachCloneOnce(const FxPlayer& p) {
        // A multiset keeps duplicates visible. With two clones, one listed twice and the other
        // lost still gives a size of 2, and only the count of each pointer reveals it.
        std::multiset<FxView*> seen;
        for (const auto& v : p.pool())
            seen.insert(v.get());
        for (const auto& v : p.playList())
            seen.insert(v.get());
        EXPECT_EQ(seen.size(), static_cast<size_t>(p.poolNum()));
        for (FxView* v : seen)
            EXPECT_EQ(seen.count(v), 1u) << "a clone listed twice";
    }
    Component* owner = nullptr;
    SceneObject* fxRoot = nullptr;
};

TEST_F(FxPlayerTest, InitializeClonesThePoolOnceAndIdle) {
    auto p = Player(3);
    EXPECT_EQ(fxRoot->transform().childCount(), 3u);
    EXPECT_EQ(p->pool().size(), 3u);
    for (const auto& v : p->pool()) {
        EXPECT_FALSE(v->playing);
        // An idle clone has its emitter objects switched off, not just its flag cleared.
        EXPECT_FALSE(v->particles()[0]->sceneObject().activeSelf());
    }
    Play(*p, Vec3::Zero());
    EXPECT_EQ(fxRoot->transform().childCount(), 3u) << "playing clones nothing";
    auto none = Player(0);
    RoutineHandle h = Play(*none, Vec3::Zero());
    // The play ends within its first advance, before any frame is stepped.
    EXPECT_FALSE(h.IsRunning()) << "an empty pool plays nothing";
}

TEST_F(FxPlayerTest, TwoPlaysUseTwoClonesAndTheLastReleasedGoesFirst) {
    auto p = Player(2);
    FxView* top = p->pool().back().get();
    RoutineHandle a = Play(*p, {1, 0, 0});
    RoutineHandle b = Play(*p, {2, 0, 0});
    ASSERT_EQ(p->playList().size(), 2u);
    FxView* first = p->playList()[0].get();
    FxView* second = p->playList()[1].get();
    EXPECT_EQ(first, top) << "the pool is a stack";
    EXPECT_NE(first, second);
    EXPECT_EQ(first->transform().position(), (Vec3{1, 0, 0}));
    EXPECT_EQ(second->transform().position(), (Vec3{2, 0, 0}));
    // Longer than the burst lives, so both plays have ended. They end in the order they began,
    // which leaves the second clone on top of the stack.
    StepSeconds(0.6f);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_FALSE(b.IsRunning());
    ASSERT_EQ(p->pool().size(), 2u);
    Play(*p, Vec3::Zero());
    EXPECT_EQ(p->playList()[0].get(), second) << "released last, used first";
}

// The play list runs from oldest to newest. With both clones busy, the third play takes the front
// entry and moves it to the back, so the clone at index 0 turns up at index 1 and no clone is
// added.
TEST_F(FxPlayerTest, AThirdPlayOnAPoolOfTwoTakesOverTheOldest) {
    auto p = Player(2);
    RoutineHandle a = Play(*p, {1, 0, 0});
    Step();
    RoutineHandle b = Play(*p, {2, 0, 0}, Color(0, 0, 1, 1));
    Step();
    FxView* oldest = p->playList()[0].get();
    RoutineHandle c = Play(*p, {3, 0, 0}, Color(1, 0, 0, 1));
    EXPECT_EQ(fxRoot->transform().childCount(), 2u);
    ASSERT_EQ(p->playList().size(), 2u);
    EXPECT_EQ(p->playList()[1].get(), oldest) << "the oldest clone now plays last";
    EXPECT_EQ(oldest->transform().position(), (Vec3{3, 0, 0}));
    // Red, green and blue come from the play's colour; alpha is 0.5 although the play passed 1.
    ExpectColor(oldest->particles()[0]->startColor.color, Color(1, 0, 0, 0.5f), 1e-6f);
    EXPECT_FALSE(oldest->stopRequested()) << "the new play cleared the takeover's request";
    ExpectEachCloneOnce(*p);
    // Every play ends, and each clone goes back once.
    StepSeconds(0.7f);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_FALSE(b.IsRunning());
    EXPECT_FALSE(c.IsRunning());
    EXPECT_TRUE(p->playList().empty());
    EXPECT_EQ(p->pool().size(), 2u);
    ExpectEachCloneOnce(*p);
}

TEST_F(FxPlayerTest, AnOvertakenPlayLeavesTheListsToItsSuccessor) {
    // The overtaken play is waiting on the same emitters as its successor: when it ends it must
    // neither take the successor's entry off the play list nor push the clone a second time.
    auto p = Player(2);
    RoutineHandle overtaken = Play(*p, {1, 0, 0});
    // This head start separates the two clones: when the first burst is 0.55 seconds old and gone,
    // the second is only 0.25 seconds old and still alive.
    StepSeconds(0.3f);
    Play(*p, {2, 0, 0});
    FxView* first = p->playList()[0].get();
    RoutineHandle successor = Play(*p, {3, 0, 0}); // takes the first clone, not restarting it
    StepSeconds(0.25f); // the first clone's burst has died out: both of its plays end
    EXPECT_FALSE(overtaken.IsRunning());
    EXPECT_FALSE(successor.IsRunning());
    ASSERT_EQ(p->playList().size(), 1u) << "the second play still runs";
    EXPECT_NE(p->playList()[0].get(), first);
    ASSERT_EQ(p->pool().size(), 1u) << "the first clone went back once";
    EXPECT_EQ(p->pool()[0].get(), first);
    ExpectEachCloneOnce(*p);
    // The second clone's burst is now 0.75 seconds old, so it has gone back as well.
    StepSeconds(0.5f);
    EXPECT_EQ(p->pool().size(), 2u);
    ExpectEachCloneOnce(*p);
}

TEST_F(FxPlayerTest, ManyMorePlaysThanClonesKeepEachCloneOnce) {
    auto p = Player(2);
    std::vector<RoutineHandle> plays;
    for (int frame = 0; frame < 40; ++frame) {
        // One, two or three plays per frame make 79 in all for two clones. In a frame with three,
        // the last has to take over a play begun in that same frame.
        for (int i = 0; i < 1 + frame % 3; ++i)
            plays.push_back(Play(*p, {static_cast<float>(frame), 0, 0}));
        ExpectEachCloneOnce(*p);
        Step();
    }
    // Overtaken plays must end too, so every handle is checked, not just those of the last two
    // plays.
    StepSeconds(1.0f);
    for (const RoutineHandle& h : plays)
        EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(p->playList().empty());
    EXPECT_EQ(p->pool().size(), 2u);
    ExpectEachCloneOnce(*p);
    EXPECT_EQ(fxRoot->transform().childCount(), 2u);
}

TEST_F(FxPlayerTest, APlayWithoutColourKeepsTheLastTint) {
    // With a single clone, the second play is bound to reuse the one tinted by the first.
    auto p = Player(1);
    Play(*p, Vec3::Zero(), Color(0, 1, 0, 1));
    StepSeconds(0.6f);
    Play(*p, Vec3::Zero());
    // The tint is stored in the clone's emitters, and neither the return to the pool nor a play
    // without a colour resets it.
    ExpectColor(p->playList()[0]->particles()[0]->startColor.color, Color(0, 1, 0, 0.5f), 1e-6f);
}

TEST_F(FxPlayerTest, DisposeDestroysTheClonesAndLaterPlaysDoNothing) {
    auto p = Player(2);
    RoutineHandle running = Play(*p, Vec3::Zero());
    p->Dispose();
    // The child count and the running play are checked only after a frame, which gives the
    // destruction and the routine time to complete.
    Step();
    EXPECT_EQ(fxRoot->transform().childCount(), 0u);
    EXPECT_FALSE(running.IsRunning()) << "the running play ends with its clone";
    RoutineHandle later = Play(*p, Vec3::Zero());
    EXPECT_FALSE(later.IsRunning());
    // The player may go before a play of it finishes.
    auto q = Player(1);
    RoutineHandle orphan = Play(*q, Vec3::Zero());
    // The play is suspended at this point and is resumed by `owner`, so what remains of it must
    // not depend on the player still existing.
    q.reset();
    StepSeconds(0.6f);
    EXPECT_FALSE(orphan.IsRunning());
}

} // namespace
