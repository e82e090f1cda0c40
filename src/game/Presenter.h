#pragma once
// Does all level-specific work of the level loop: builds each level from its template (and
// refuses one that cannot be won: no goal, an unreachable goal, nothing solid), measures its
// course for the fail area, resets the ball, camera, trail and UI for it, throws the ball,
// drives every physics step while a level is set up (level and people, fail area, camera, goal
// and failure, steering, buoyancy, splash, deaths with their paint and trail colours, trail
// emission), plays the level-complete sequence and removes the level again. Its routines run on
// the scene entry through the delegator, so they end with it.
#include "GameCycles/IPresenter.h"
#include "Presentations/CameraTracker.h"
#include "Utils/RoutineDelegator.h"
#include "core/Ref.h"
#include "game/FxPlayer.h"
#include "game/GameRule.h"
#include "game/LevelView.h"
#include "game/SoundPlayer.h"
#include "game/ViewController.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace game {

class Presenter : public IPresenter {
public:
    /// What has happened in play so far, counted for the components that watch the game beside
    /// it (sound, readouts); each count only grows, except those of the current level.
    struct Tally {
        int kills = 0;          ///< people killed by the ball
        int killsThisLevel = 0; ///< of them, in the level set up last
        int splashes = 0;       ///< the ball entering water
        int goals = 0;          ///< the ball reaching a goal
        int completed = 0;      ///< levels won
        int failed = 0;         ///< levels lost
    };

    static constexpr int SplashPoolSize = 2;
    static constexpr int HumanDiePoolSize = 5;
    static constexpr float StartWait = 1.0f;
    static constexpr float FailWait = 2.0f;
    static constexpr float CompletePanelDelay = 0.25f;
    static constexpr float PanelStartAlpha = 0.2f;
    static constexpr float PanelFadeDuration = 0.3f;
    static constexpr float CameraZoomRatio = 0.45f;
    static constexpr float CameraZoomTime = 1.7f;
    static constexpr float CompleteDuration = 4.0f;
    /// Routines a level may run at once, for the room reserved at its load: each person's
    /// motion and the one it waits on, and the game's own (effects, paint, the sequence).
    static constexpr int RoutinesPerPerson = 2;
    static constexpr int GameRoutines = 32;
    static constexpr int LevelFov = 60;
    static constexpr float LevelCameraSpeed = 3.0f;
    static constexpr float GoalAcceleration = 3.0f;
    static constexpr float GoalHitFxScale = 1.5f;
    /// Death bursts play this far ahead of the person, along the course.
    static constexpr float DeathFxForward = 3.0f;

    /// Every reference of the registry except the debug image must be set (the scene entry
    /// checks them before it builds a presenter).
    Presenter(ViewController& vc, SoundPlayer* sePlayer, RoutineDelegator coDelegator);

    void Initialize(IGameRule& gameRule) override;
    void Dispose() override {}
    engine::Routine CoSetupLevel(ILevelModel& model, std::function<void()> onError) override;
    void DisposeLevel() override;
    engine::Routine CoOnStartGame() override;
    engine::Routine CoOnStartLevel() override;
    engine::Routine CoOnCompleteLevel() override;
    engine::Routine CoOnFailLevel() override;
    void ManualUpdate(float) override {}
    void ManualFixedUpdate(float fixedDeltaTime) override;
    void ManualLateUpdate() override {}

    bool setupLevel() const { return _setupLevel; }
    bool started() const { return _started; }
    bool readyRun() const { return _readyRun; }
    LevelView* level() const { return _level.get(); }
    const CameraTracker& camera() const { return *_camera; }
    const FxPlayer& splashFxPlayer() const { return *_playerSplashFxPlayer; }
    const FxPlayer& humanDieFxPlayer() const { return *_humanDieFxPlayer; }
    const Tally& tally() const { return _tally; }
    /// True while the fail routine runs (from the loss until the level is disposed).
    bool failing() const { return _failing; }

private:
    /// What identifies one version of a content file.
    struct FileStamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time{};
        bool operator==(const FileStamp& o) const { return size == o.size && time == o.time; }
    };
    static std::optional<FileStamp> StampOf(const std::string& templatePath);
    /// Why a cloned level cannot be played (no goal, a goal the ball cannot reach, nothing to
    /// play on, `course` null); empty when it can.
    std::string Refusal(LevelView& level, const engine::Bounds* course) const;

    ViewController& _vc;
    engine::Ref<SoundPlayer> _sePlayer;
    RoutineDelegator _coDelegator;
    std::unique_ptr<CameraTracker> _camera;
    std::unique_ptr<FxPlayer> _playerSplashFxPlayer;
    std::unique_ptr<FxPlayer> _humanDieFxPlayer;
    GameRule* _rule = nullptr;
    bool _setupLevel = false;
    bool _started = false;
    bool _readyRun = false;
    bool _failing = false;
    Tally _tally;
    engine::Ref<LevelView> _level;
    /// Levels refused at set-up, by template path, with their file's stamp then (none: no file).
    std::map<std::string, std::optional<FileStamp>> _refused;
};

} // namespace game
