#include "support/GameTest.h"

#include "Views/Ui/ButtonView.h"
#include "engine/ui/UiTestKit.h"
#include "game/GameScene.h"
#include "game/ViewController.h"
#include "perf/FpsView.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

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

// The debug menu's game buttons, pressed through the real input and event system.
class GameSceneDebugMenuTest : public GameTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(app->LoadScene("Scene"));
        entry = scene().FindFirst<GameScene>();
        ASSERT_NE(entry, nullptr);
        Step();
        OpenMenu();
        ASSERT_NE(entry->debugMenu(), nullptr);
    }
    void Tap(Vec2 p) {
        uitest::Press(0, p);
        Step();
        uitest::Release(0);
        Step();
    }
    void OpenMenu() {
        for (int d : {1, 3, 9, 7}) {
            const int column = (d - 1) % 3, row = (d - 1) / 3;
            Tap({180.0f + 360.0f * static_cast<float>(column), 320.0f + 640.0f * static_cast<float>(row)});
        }
    }
    /// Taps the centre of the menu's object named `name` (the menu opened first).
    void Press(const std::string& name) {
        if (!entry->debugMenu()->isOpen()) OpenMenu();
        std::vector<Transform*> open{&entry->debugMenu()->transform()};
        SceneObject* found = nullptr;
        for (size_t i = 0; i < open.size() && !found; ++i) {
            if (open[i]->sceneObject().name() == name) found = &open[i]->sceneObject();
            for (Transform* c : open[i]->children())
                open.push_back(c);
        }
        ASSERT_NE(found, nullptr) << name;
        ASSERT_TRUE(found->activeInHierarchy()) << name;
        const Rect r = found->GetComponent<RectTransform>()->screenRect();
        Tap({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    }
    void TapLevelButton(size_t i) {
        const auto& buttons = entry->debugMenu()->levelButtons();
        ASSERT_LT(i, buttons.size());
        if (!entry->debugMenu()->isOpen()) OpenMenu();
        const Rect r = buttons[i]->sceneObject().GetComponent<RectTransform>()->screenRect();
        Tap({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    }
    std::string LevelName() const { return entry->presenter()->level()->sceneObject().name(); }

    GameScene* entry = nullptr;
};

TEST_F(GameSceneDebugMenuTest, ALevelButtonSetsThatLevelUpAndRestartSetsItUpAgain) {
    const auto& models = entry->levelModels();
    const auto& buttons = entry->debugMenu()->levelButtons();
    ASSERT_EQ(buttons.size(), models.size());
    ASSERT_GE(models.size(), 3u);
    for (size_t i = 0; i < models.size(); ++i)
        EXPECT_EQ(buttons[i]->sceneObject().GetComponentInChildren<Text>()->text(),
                  models[i]->templateName());

    for (size_t level : {size_t{2}, models.size() - 1, size_t{0}}) {
        SCOPED_TRACE(level);
        TapLevelButton(level);
        EXPECT_FALSE(entry->debugMenu()->isOpen()) << "the menu stays over the level";
        EXPECT_EQ(entry->levelIndex(), static_cast<int>(level));
        ASSERT_NE(entry->presenter()->level(), nullptr);
        EXPECT_EQ(LevelName(), models[level]->templateName());
    }
    TapLevelButton(1);
    StepSeconds(2.0f); // the ball thrown and rolling
    const LevelView* before = entry->presenter()->level();
    log.Clear();
    Press("Restart Button");
    EXPECT_EQ(entry->levelIndex(), 1);
    EXPECT_NE(entry->presenter()->level(), before) << "not set up again";
    EXPECT_FALSE(entry->presenter()->readyRun()) << "the ball is not thrown again";
    StepSeconds(1.5f);
    EXPECT_TRUE(log.Contains("[Presenter] Start Level"));
    EXPECT_TRUE(entry->presenter()->readyRun());
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty()) << log.Messages(LogLevel::Error)[0];
}

TEST_F(GameSceneDebugMenuTest, TheToggleButtonsShowAndHideTheReadoutAndThePaintTexture) {
    auto* fps = scene().FindFirst<FpsView>();
    ASSERT_NE(fps, nullptr);
    Image* image = entry->viewController()->uiViews().debugImage();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(fps->text->enabled()) << "the scene ships the readout hidden";
    EXPECT_FALSE(image->sceneObject().activeInHierarchy());
    auto label = [this](const char* button) {
        std::vector<Transform*> open{&entry->debugMenu()->transform()};
        for (size_t i = 0; i < open.size(); ++i) {
            if (open[i]->sceneObject().name() == button)
                return open[i]->sceneObject().GetComponentInChildren<Text>()->text();
            for (Transform* c : open[i]->children())
                open.push_back(c);
        }
        return std::string();
    };
    EXPECT_EQ(label("Frame Rate Button"), "Frame rate: off");
    for (bool on : {true, false}) {
        Press("Frame Rate Button");
        EXPECT_EQ(fps->text->enabled(), on);
        EXPECT_EQ(label("Frame Rate Button"), on ? "Frame rate: on" : "Frame rate: off");
        Press("Paint Texture Button");
        EXPECT_EQ(image->sceneObject().activeInHierarchy(), on);
        EXPECT_EQ(label("Paint Texture Button"), on ? "Paint texture: on" : "Paint texture: off");
    }
    Press("Frame Rate Button");
    Step();
    EXPECT_NE(fps->text->text().find("AVG: "), std::string::npos);
    Press("Paint Texture Button");
    PaintMixer* paint = entry->viewController()->gameViews().player()->paint();
    ASSERT_NE(paint, nullptr);
    ASSERT_NE(paint->renderTexture(), nullptr);
    EXPECT_EQ(image->texture, paint->renderTexture());
}

TEST_F(GameSceneDebugMenuTest, FindLevelTakesANumberANameOrAPath) {
    const auto& models = entry->levelModels();
    for (size_t i = 0; i < models.size(); ++i) {
        const int index = static_cast<int>(i);
        for (const std::string& given : {std::to_string(i + 1), models[i]->templateName(),
                                         models[i]->templatePath(), models[i]->resourcePath()})
            EXPECT_EQ(entry->FindLevel(given), index) << given;
    }
    for (const std::string& given :
         {std::string("0"), std::to_string(models.size() + 1), std::string(""), std::string("-1"),
          std::string("NoSuchLevel"), std::string("99999999999")})
        EXPECT_EQ(entry->FindLevel(given), -1) << given;
}
