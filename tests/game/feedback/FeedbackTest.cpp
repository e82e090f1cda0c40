// The components that watch the game beside it: the level readout, the loss line, the
// complete panel's count and the first-time hint, on the whole game scene in play.
#include "FeedbackFixture.h"

#include "feedback/FirstHint.h"
#include "feedback/LevelReadout.h"
#include "feedback/LossLine.h"
#include "feedback/PaintedCount.h"
#include "game/LevelBounds.h"
#include "ui/Text.h"

using engine::Vec3;

namespace {

const std::string& TextOf(const engine::SceneObject* root, const char* path) {
    return root->transform().Find(path)->sceneObject().GetComponent<engine::Text>()->text();
}

class FeedbackTest : public FeedbackFixture {
protected:
    /// The level's people who have died.
    int Dead() const {
        int n = 0;
        for (const auto& h : level()->humans())
            n += h && h->dead();
        return n;
    }
};

TEST_F(FeedbackTest, ReadoutFollowsTheBallFromStartToGoalAndTheLevelNumber) {
    auto* readout = Find<game::LevelReadout>();
    ASSERT_NE(readout, nullptr);
    const engine::SceneObject& o = readout->sceneObject();
    ASSERT_TRUE(UntilPlaying());
    EXPECT_EQ(readout->levelNumber(), 1);
    EXPECT_EQ(TextOf(&o, "Level"), "LEVEL 1");
    const float startZ = game::PlayerView::ThrowStart().z;
    const float goalZ = game::LevelBounds::Goal(*level()->goal())->min().z;
    ASSERT_GT(goalZ, startZ + 10.0f);
    struct Case {
        float along; // of the way from the start to the goal
        float progress;
    };
    for (Case c :
         {Case{0.0f, 0.0f}, Case{0.25f, 0.25f}, Case{0.5f, 0.5f}, Case{0.9f, 0.9f}, Case{-0.2f, 0.0f}}) {
        PlaceBall({0.0f, 1.0f, startZ + c.along * (goalZ - startZ)});
        Step();
        EXPECT_NEAR(readout->progress(), c.progress, 0.02f) << "at " << c.along << " of the course";
    }
    // The bar's fill spans its track as far as the progress.
    const auto* fill =
        o.transform().Find("ProgressBar/Track/Fill")->sceneObject().GetComponent<engine::RectTransform>();
    EXPECT_NEAR(fill->anchorMax.x, readout->progress(), 1e-4f);

    ReachGoal();
    Step();
    EXPECT_EQ(readout->progress(), 1.0f) << "at the goal";
    EXPECT_EQ(TextOf(&o, "Level"), "LEVEL 1") << "the won level's number stays while it is celebrated";
    const engine::ObjectId won = level()->id();
    ASSERT_TRUE(
        StepUntil([&] { return level() && level()->id() != won && presenter().setupLevel(); }, 10.0f));
    Step();
    EXPECT_EQ(TextOf(&o, "Level"), "LEVEL 2");
    EXPECT_LT(readout->progress(), 0.05f) << "the next level starts from nothing";
}

TEST_F(FeedbackTest, ReadoutNumbersTheLevelByItsPlaceInTheListAndGoesOnRisingAsTheListLoops) {
    auto* readout = Find<game::LevelReadout>();
    ASSERT_NE(readout, nullptr);
    ASSERT_TRUE(UntilPlaying());
    const int count = static_cast<int>(gameScene->levelModels().size());
    ASSERT_GE(count, 3);
    auto playing = [&](int index) {
        return StepUntil(
            [&] {
                return gameScene->levelIndex() == index && presenter().setupLevel() &&
                       gameScene->rule()->isPlayingLevel();
            },
            10.0f);
    };
    // A jump to a later level (the debug menu's, or a start at --level) shows its own number.
    gameScene->PlayLevel(2);
    ASSERT_TRUE(playing(2));
    Step();
    EXPECT_EQ(readout->levelNumber(), 3);
    // Won from the last level, the loop starts the list again and the number goes on.
    gameScene->PlayLevel(count - 1);
    ASSERT_TRUE(playing(count - 1));
    Step();
    EXPECT_EQ(readout->levelNumber(), count);
    ReachGoal();
    ASSERT_TRUE(playing(0));
    Step();
    EXPECT_EQ(readout->levelNumber(), count + 1);
}

TEST_F(FeedbackTest, LossLineShowsOnlyDuringTheFailRoutineAndSaysTryAgainUntilAWin) {
    auto* line = Find<game::LossLine>();
    ASSERT_NE(line, nullptr);
    const engine::SceneObject& o = line->sceneObject();
    auto lineShown = [&] { return o.transform().Find("Line")->sceneObject().activeInHierarchy(); };
    ASSERT_TRUE(UntilPlaying());
    EXPECT_FALSE(lineShown()) << "not while playing";

    LeaveCourse();
    ASSERT_TRUE(StepUntil([&] { return presenter().failing(); }, 1.0f));
    Step();
    EXPECT_TRUE(lineShown());
    EXPECT_EQ(TextOf(&o, "Line/Text"), "TRY AGAIN");
    const float shownAt = engine::Time::time();
    ASSERT_TRUE(StepUntil([&] { return !lineShown(); }, 3.0f));
    EXPECT_NEAR(engine::Time::time() - shownAt, game::Presenter::FailWait, 0.1f)
        << "for the fail routine's time";

    // A win shows no loss line; a loss after it says the level failed.
    ASSERT_TRUE(UntilPlaying());
    ReachGoal();
    for (int i = 0; i < 60 * 4; ++i) {
        Step();
        ASSERT_FALSE(lineShown()) << "frame " << i << " of the win";
    }
    ASSERT_TRUE(UntilPlaying());
    LeaveCourse();
    ASSERT_TRUE(StepUntil([&] { return lineShown(); }, 1.0f));
    EXPECT_EQ(TextOf(&o, "Line/Text"), "LEVEL FAILED");
}

TEST_F(FeedbackTest, CompletePanelCountsThePeoplePaintedInTheLevelJustWon) {
    auto* count = Find<game::PaintedCount>();
    ASSERT_NE(count, nullptr);
    struct Case {
        int kills;
        const char* line;
    };
    for (Case c : {Case{1, "1 PERSON PAINTED"}, Case{3, "3 PEOPLE PAINTED"}, Case{0, "0 PEOPLE PAINTED"}}) {
        ASSERT_TRUE(UntilPlaying());
        const int before = Dead();
        ASSERT_EQ(Kill(c.kills), c.kills);
        ReachGoal();
        const engine::CanvasGroup* panel = gameScene->viewController()->uiViews().levelCompleteView();
        ASSERT_TRUE(StepUntil([&] { return panel->sceneObject().activeInHierarchy(); }, 2.0f));
        Step();
        // The ball may have rolled over someone on its own before the goal: those count too.
        const int dead = Dead();
        ASSERT_GE(dead, before + c.kills);
        const std::string line = count->sceneObject().GetComponent<engine::Text>()->text();
        if (dead == c.kills)
            EXPECT_EQ(line, c.line);
        else
            EXPECT_EQ(line, std::to_string(dead) + (dead == 1 ? " PERSON PAINTED" : " PEOPLE PAINTED"));
        const engine::ObjectId won = level()->id();
        ASSERT_TRUE(StepUntil([&] { return !level() || level()->id() != won; }, 6.0f));
    }
}

TEST_F(FeedbackTest, HintShowsOnTheFirstLevelUntilTheFirstDragAndNeverAfter) {
    auto hintShown = [this] {
        return Find<game::FirstHint>()
            ->sceneObject()
            .transform()
            .Find("Hint")
            ->sceneObject()
            .activeInHierarchy();
    };
    ASSERT_TRUE(UntilPlaying());
    EXPECT_TRUE(hintShown());
    // The finger moves.
    const auto* finger = Find<game::FirstHint>()
                             ->sceneObject()
                             .transform()
                             .Find("Hint/Finger")
                             ->sceneObject()
                             .GetComponent<engine::RectTransform>();
    const float x = finger->anchoredPosition.x;
    Step(10);
    EXPECT_NE(finger->anchoredPosition.x, x);
    // A loss without a drag keeps it for the retry.
    LeaveCourse();
    ASSERT_TRUE(StepUntil([&] { return presenter().failing(); }, 1.0f));
    ASSERT_TRUE(UntilPlaying());
    EXPECT_TRUE(hintShown()) << "no drag yet";

    Drag();
    EXPECT_FALSE(hintShown());
    EXPECT_TRUE(game::PlayerSettings::Current().hintSeen());
    LeaveCourse();
    ASSERT_TRUE(StepUntil([&] { return presenter().failing(); }, 1.0f));
    ASSERT_TRUE(UntilPlaying());
    EXPECT_FALSE(hintShown()) << "the first level again, after the drag";

    LoadGame(); // the game started again
    ASSERT_TRUE(UntilPlaying());
    for (int i = 0; i < 60; ++i) {
        Step();
        ASSERT_FALSE(hintShown()) << "frame " << i << " after the restart";
    }
}

} // namespace
