#include "game/Presenter.h"

#include "Extensions/VectorExtensions.h"
#include "core/Log.h"
#include "core/Mathf.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "game/HumanView.h"
#include "game/LevelBounds.h"
#include "game/LevelModel.h"
#include "resources/Resources.h"
#include "routines/FramePool.h"
#include "routines/RoutineScheduler.h"
#include "tween/FadeTween.h"
#include "tween/Tween.h"

namespace game {

using engine::Vec3;

Presenter::Presenter(ViewController& vc, SoundPlayer* sePlayer, RoutineDelegator coDelegator)
    : _vc(vc), _sePlayer(sePlayer), _coDelegator(coDelegator) {
    const GameViews& game = _vc.gameViews();
    _camera = std::make_unique<CameraTracker>(game.camera(), &game.player()->transform());
    engine::Transform* fxRoot = &game.fxRoot()->transform();
    // Both pools hang under the shared effect root rather than under a level, so destroying a
    // level does not take them with it.
    _playerSplashFxPlayer =
        std::make_unique<FxPlayer>(fxRoot, _vc.templates().splashFxTemplate(), SplashPoolSize);
    _humanDieFxPlayer =
        std::make_unique<FxPlayer>(fxRoot, _vc.templates().humanDieFxTemplate(), HumanDiePoolSize);
}

void Presenter::Initialize(IGameRule& gameRule) {
    // The presenter reads the winning streak, which only the concrete rule offers.
    _rule = dynamic_cast<GameRule*>(&gameRule);
    // Initialisation carries on after this message. The null rule is caught in CoSetupLevel, which
    // then refuses each level, so ManualFixedUpdate does not get as far as using it.
    if (!_rule) engine::Log::Error("[Presenter] The rule is not a GameRule; levels will not be played");
    const GameViews& game = _vc.gameViews();
    _camera->Initialize();
    _playerSplashFxPlayer->Initialize();
    _humanDieFxPlayer->Initialize();
    game.failArea()->Initialize();
    _vc.uiViews().playerInput()->Initialize();
    game.player()->Initialize();
    game.trailFx()->Initialize();
    // What the first win shows wakes now rather than in play: the level-complete effect (shown
    // and hidden again, so its emitters are awake) and the tweens the panel fades with.
    engine::SceneObject& completeFx = game.completeFx()->sceneObject();
    if (!completeFx.activeSelf()) {
        completeFx.SetActive(true);
        completeFx.SetActive(false);
    }
    completeFx.scene().System<engine::TweenSystem>();
    // No level placed in the scene at design time survives.
    engine::SceneObject* levelRoot = game.levelRoot();
    const auto& children = levelRoot->transform().children();
    // The list is a live reference and may shrink as children are destroyed. Going from the back
    // keeps the remaining indices valid, and the size is tested again before each access.
    for (size_t i = children.size(); i-- > 0;)
        if (i < children.size()) levelRoot->scene().Destroy(&children[i]->sceneObject());
}

std::optional<Presenter::FileStamp> Presenter::StampOf(const std::string& templatePath) {
    auto file = engine::Resources::Locate(templatePath + ".json");
    if (!file) return std::nullopt;
    std::error_code error;
    FileStamp stamp;
    stamp.size = std::filesystem::file_size(*file, error);
    if (error) return std::nullopt;
    stamp.time = std::filesystem::last_write_time(*file, error);
    if (error) return std::nullopt;
    return stamp;
}

std::string Presenter::Refusal(LevelView& level, const engine::Bounds* course) const {
    GoalView* goal = level.goal();
    if (!goal) return "the level has no goal (its LevelView's _goal is not set)";
    if (!goal->entrance()) return "the goal has no entrance (its GoalView's _entrance is not set)";
    if (!course) return "the level has nothing solid to play on";
    auto goalBox = LevelBounds::Goal(*goal);
    if (!goalBox) return "the goal is unreachable: no trigger volume reports to its entrance";
    const FailArea& failArea = *_vc.gameViews().failArea();
    const engine::Bounds space =
        FailArea::PlaySpace(*course, PlayerView::ThrowStart(), failArea.margin(), failArea.headroom());
    if (!space.Intersects(*goalBox)) return "the goal is unreachable: it lies outside the level's course";
    return {};
}

engine::Routine Presenter::CoSetupLevel(ILevelModel& model, std::function<void()> onError) {
    auto* levelModel = dynamic_cast<LevelModel*>(&model);
    if (!levelModel || !_rule) {
        engine::Log::Error("[Presenter] LevelModelが不正です");
        if (onError) onError();
        co_return;
    }
    const std::string path = levelModel->templatePath();
    // A level refused before is tried again only once its file has changed, so a list that
    // keeps failing reports each of its levels once rather than on every pass.
    if (auto it = _refused.find(path); it != _refused.end()) {
        if (StampOf(path) == it->second) {
            if (onError) onError();
            co_return;
        }
        _refused.erase(it);
    }
    auto refuse = [this, &path, &onError](const std::string& line) {
        engine::Log::Error(line);
        _refused[path] = StampOf(path);
        if (onError) onError();
    };
    const GameViews& game = _vc.gameViews();
    auto levelTemplate = engine::Resources::Load<LevelView>(path);
    LevelView* level = nullptr;
    if (levelTemplate)
        level = levelTemplate->InstantiateAs<LevelView>(game.levelRoot()->scene(),
                                                        &game.levelRoot()->transform());
    if (!level) {
        refuse("[Presenter] Levelがロードできません: " + path);
        co_return;
    }
    // Disposed by the loop like any level, refused or not.
    _level = level;
    const std::optional<engine::Bounds> course = LevelBounds::Course(*level);
    if (std::string why = Refusal(*level, course ? &*course : nullptr); !why.empty()) {
        refuse("[Presenter] Levelがロードできません: " + path + ": " + why);
        co_return;
    }
    level->Initialize();
    game.player()->Setup();
    game.failArea()->Setup(*course, PlayerView::ThrowStart(), LevelBounds::Pools(*level));
    _camera->SetOffset(Vec3::Zero());
    _camera->SetFOV(LevelFov);
    _camera->SetSpeed(LevelCameraSpeed);
    _camera->FocusImmediately();
    game.trailFx()->sceneObject().SetActive(false);
    // Hidden under the ball's start, so that when it shows again its emitters do not take the
    // jump back from the last level's end as distance travelled.
    engine::Transform& trail = game.trailFx()->transform();
    trail.SetPosition(SetXZ(trail.position(), game.player()->transform().position()));
    if (!_rule->winningStreak()) {
        game.player()->ResetDraw();
        game.trailFx()->ClearColor();
    }
    _vc.uiViews().levelCompleteView()->sceneObject().SetActive(false);
    game.completeFx()->sceneObject().SetActive(false);
    // The routine pool gets room for what this level holds and for a level a little busier
    // than any so far, now rather than block by block in play.
    level->scene().routines().Reserve(level->humans().size() * RoutinesPerPerson + GameRoutines);
    engine::FramePool::Reserve();
    _setupLevel = true;
    _started = false;
    _readyRun = false;
    _tally.killsThisLevel = 0;
    co_return;
}

void Presenter::DisposeLevel() {
    _setupLevel = false;
    _failing = false;
    if (LevelView* level = _level.get()) level->scene().Destroy(&level->sceneObject());
    _level = nullptr;
}

engine::Routine Presenter::CoOnStartGame() {
    co_return;
}

engine::Routine Presenter::CoOnStartLevel() {
    engine::Log::Info("[Presenter] Start Level");
    // The throw follows in the next physics step, not after the wait; the ball is already under
    // way while this routine waits.
    _started = true;
    co_yield engine::WaitForSeconds{StartWait};
    _readyRun = true;
}

engine::Routine Presenter::CoOnFailLevel() {
    engine::Log::Info("[Presenter] Failed Level");
    ++_tally.failed;
    _failing = true;
    co_yield engine::WaitForSeconds{FailWait};
    _failing = false;
}

engine::Routine Presenter::CoOnCompleteLevel() {
    engine::Log::Info("[Presenter] Complete Level");
    ++_tally.completed;
    co_yield engine::WaitForSeconds{CompletePanelDelay};
    const GameViews& game = _vc.gameViews();
    engine::CanvasGroup* panel = _vc.uiViews().levelCompleteView();
    panel->sceneObject().SetActive(true);
    game.completeFx()->sceneObject().SetActive(true);
    panel->alpha = PanelStartAlpha;
    engine::FadeTween::Fade(*panel, 1.0f, PanelFadeDuration);
    _coDelegator.Start(game.completeFx()->CoPlay());

    const Vec3 offset =
        (game.player()->transform().position() - game.camera()->transform().position()) * CameraZoomRatio;
    float time = 0.0f;
    do {
        time += engine::Time::deltaTime();
        const float t = engine::Mathf::Clamp01(time / CameraZoomTime);
        _camera->SetOffset(offset * t);
        co_yield nullptr;
    } while (time < CompleteDuration);
}

void Presenter::ManualFixedUpdate(float fixedDeltaTime) {
    LevelView* level = _level.get();
    if (!_setupLevel || !level) return;
    const GameViews& game = _vc.gameViews();
    PlayerView& player = *game.player();
    FailArea& failArea = *game.failArea();
    ScreenInputPoller& input = *_vc.uiViews().playerInput();
    MultiColorTrailFx& trail = *game.trailFx();

    level->ManualUpdate();
    failArea.ManualUpdate(player);
    _camera->ManualUpdate(fixedDeltaTime);

    const bool goaled = level->goaled();
    const bool justGoaled = level->justGoaled();
    const bool failed = failArea.failed();

    if (_started || _readyRun) {
        if (!_readyRun) {
            player.Thrown();
            _readyRun = true;
        }
        if (_rule->isPlayingLevel()) {
            if (justGoaled) {
                player.SetAcceleration(GoalAcceleration);
                player.SetHitFxScale(GoalHitFxScale);
                player.enableHitStop = false;
                player.disableBackInput = true;
                player.OnGoal();
                ++_tally.goals;
            }
            if (goaled)
                _rule->CompleteLevel();
            else if (failed)
                _rule->FailLevel();
        }
    }
    // Tested again: steering stops in the very step in which the level is won or lost.
    if (_rule->isPlayingLevel()) player.AddForce(player.CalcForceByInput(input.normalizedDelta()));
    player.AddForce(player.CalcCurrentBuoyancy());
    player.ManualFixedUpdate(fixedDeltaTime);

    if (player.enteredWaterJust()) {
        ++_tally.splashes;
        _coDelegator.Start(_playerSplashFxPlayer->CoPlay(player.rigidbodyPosition()));
    }

    for (HumanView* human : level->hitHumans()) {
        _coDelegator.Start(_humanDieFxPlayer->CoPlay(
            human->currentPosition() + Vec3{0.0f, 0.0f, DeathFxForward}, human->color));
        player.Draw(human->color, human->positionOnHit());
        trail.AddColor(human->color);
        ++_tally.kills;
        ++_tally.killsThisLevel;
    }

    if (player.justExitFloor() && !player.onFloor())
        trail.StopEmit();
    else if (player.justEnterFloor())
        trail.StartEmit();
    trail.sceneObject().SetActive(player.drawn());
    trail.transform().SetPosition(SetXZ(trail.transform().position(), player.transform().position()));

    level->ManualLateUpdate();
    player.ManualLateUpdate();
    failArea.ManualLateUpdate();
    input.ClearInput();
}

} // namespace game
