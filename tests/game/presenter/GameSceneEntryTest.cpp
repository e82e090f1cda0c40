#include "support/GameTest.h"

#include "game/GameScene.h"
#include "game/ViewController.h"

using namespace engine;
using namespace game;

class GameSceneEntryTest : public GameTest {};

TEST_F(GameSceneEntryTest, ASceneWithoutItsViewsReportsWhatIsMissingAndStartsNothing) {
    SceneObject* o = Create("GameScene");
    auto* entry = o->AddComponent<GameScene>();
    Step(3);
    EXPECT_TRUE(log.Contains("[GameScene] GameScene: _viewController is not set"));
    EXPECT_FALSE(entry->initialized());
    EXPECT_EQ(Time::targetFrameRate(), GameScene::TargetFrameRate);

    // A registry with nothing set: one error naming every reference the presenter needs.
    log.Clear();
    SceneObject* o2 = Create("GameScene2");
    auto* registry = o2->AddComponent<ViewController>();
    const std::vector<std::string> missing = GameScene::MissingViews(*registry);
    EXPECT_EQ(missing.size(), 12u);
    for (const char* name : {"_gameViews._camera", "_uiViews._playerInput", "_templates._humanDieFxTemplate"})
        EXPECT_NE(std::find(missing.begin(), missing.end(), name), missing.end()) << name;
    EXPECT_EQ(std::find(missing.begin(), missing.end(), "_uiViews._debugImage"), missing.end())
        << "the debug image is optional";
}

TEST_F(GameSceneEntryTest, TheGameScenesLevelListIsPlayedAndItsHooksStartWithTheLoop) {
    ASSERT_TRUE(app->LoadScene("Scene"));
    auto* entry = scene().FindFirst<GameScene>();
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->initialized()) << "nothing is built before the first frame";
    ASSERT_FALSE(entry->levelModels().empty());
    Step();
    ASSERT_TRUE(entry->initialized());
    ASSERT_NE(entry->presenter(), nullptr);
    EXPECT_TRUE(entry->presenter()->setupLevel());
    ASSERT_NE(entry->presenter()->level(), nullptr);
    EXPECT_EQ(entry->presenter()->level()->sceneObject().name(), entry->levelModels()[0]->templateName());
    EXPECT_TRUE(entry->rule()->isPlayingLevel());
}
