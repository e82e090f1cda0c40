/*
 * Runs the game scene's entry component in three situations: without its views, in the real scene,
 * and with the debug password tapped in. The entry does its setup in a frame and not on load, so
 * the tests create or load the objects, step, and then read the result. With references missing it
 * logs an error and stays uninitialized.
 */
#include "support/GameTest.h"

#include "engine/ui/UiTestKit.h"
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
    // The frame rate is set even when the setup stops for want of a view.
    EXPECT_EQ(Time::targetFrameRate(), GameScene::TargetFrameRate);

    // A registry with nothing set: one error naming every reference the presenter needs.
    log.Clear();
    SceneObject* o2 = Create("GameScene2");
    auto* registry = o2->AddComponent<ViewController>();
    const std::vector<std::string> missing = GameScene::MissingViews(*registry);
    // The exact count ties this test to the list: a newly required reference has to raise the
    // number.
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
    // The running level carries the template name of the first entry, which shows where the list
    // starts.
    EXPECT_EQ(entry->presenter()->level()->sceneObject().name(), entry->levelModels()[0]->templateName());
    EXPECT_TRUE(entry->rule()->isPlayingLevel());
}

TEST_F(GameSceneEntryTest, ThePasswordTappedOnTheGridOpensOneDebugMenuAgainAndAgain) {
    ASSERT_TRUE(app->LoadScene("Scene"));
    auto* entry = scene().FindFirst<GameScene>();
    ASSERT_NE(entry, nullptr);
    Step();
    // The scene's password, tapped on the 3 x 3 grid of the default 1080 x 1920 screen.
    auto tapPassword = [this] {
        for (int d : {1, 3, 9, 7}) {
            // Digits run row by row from 1: 9 gives column 2, row 2 and the point (900, 1600),
            // while 7 gives column 0, row 2 and (180, 1600).
            int column = (d - 1) % 3, row = (d - 1) / 3;
            uitest::Press(
                0, {180.0f + 360.0f * static_cast<float>(column), 320.0f + 640.0f * static_cast<float>(row)});
            // Press and release get a frame each, so that neither is over before the scene has run
            // with it.
            Step();
            uitest::Release(0);
            Step();
        }
    };
    EXPECT_EQ(entry->debugMenu(), nullptr) << "the menu is made only on a match";
    tapPassword();
    DebugMenu* menu = entry->debugMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isOpen());
    EXPECT_EQ(menu->transform().parent(), &entry->viewController()->uiViews().canvasRoot()->transform());

    tapPassword();
    EXPECT_EQ(entry->debugMenu(), menu) << "a second match reopens the same menu";
    EXPECT_TRUE(menu->isOpen());
    size_t menus = 0;
    for (Transform* child : entry->viewController()->uiViews().canvasRoot()->transform().children())
        if (child->sceneObject().GetComponent<DebugMenu>()) ++menus;
    EXPECT_EQ(menus, 1u);
    // The message after the check is evaluated on failure, so the first element is not read from
    // an empty list.
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty()) << log.Messages(LogLevel::Error)[0];
}
