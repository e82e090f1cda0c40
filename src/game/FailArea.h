#pragma once
// Where the ball is lost: outside the space of the level being played, measured once at each
// level's set-up from the level's own geometry; afloat outside the level's pools (it dropped off
// the course into the sea beneath it); or in any trigger volume of the fail area's object. The
// ball's first step outside fails the level, and failed stays set until the next Setup.
#include "Views/TriggerHandler.h"
#include "core/Bounds.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "core/Vec3.h"
#include "resources/FieldList.h"

#include <vector>

namespace game {

class PlayerView;

class FailArea : public engine::Component {
public:
    /// How far the ball's centre may stray beside, below, before and beyond the course.
    static constexpr float DefaultMargin = 0.5f;
    /// The room above the course and the ball's start: the throw goes up before it comes down.
    static constexpr float DefaultHeadroom = 12.0f;

    /// Lets only the ball through the volume's filter; once, for the life of the scene.
    void Initialize();
    /// Arms the area for a new level without bounds (only the volume fails): clears failed.
    void Setup();
    /// Arms the area for a new level played within `course` (the level's geometry) from
    /// `ballStart`: the ball is lost once its centre leaves that space grown by the margins.
    void Setup(const engine::Bounds& course, engine::Vec3 ballStart);
    /// As above; `pools` are the level's water volumes: a ball afloat outside all of them (seen
    /// from above, grown by the margin) is lost.
    void Setup(const engine::Bounds& course, engine::Vec3 ballStart,
               const std::vector<engine::Bounds>& pools);
    /// The volume's test only.
    void ManualUpdate();
    /// The volume's test and the bounds' test of the ball's centre; `afloat` says the ball lies
    /// in the water plane, where it may be only over a pool.
    void ManualUpdate(engine::Vec3 ballPosition, bool afloat = false);
    /// The same for the ball where it is now, afloat when it reaches down into its water plane.
    void ManualUpdate(const PlayerView& ball);
    /// Clears the volume's latches (failed stays).
    void ManualLateUpdate();

    bool failed() const { return _failed; }
    bool bounded() const { return _bounded; }
    /// The space the ball may be in while bounded.
    const engine::Bounds& bounds() const { return _bounds; }
    float margin() const { return _margin; }
    float headroom() const { return _headroom; }
    void SetTriggerHandler(TriggerHandler* handler) { _triggerHandler = handler; }

    /// `course` grown by the margins around `ballStart` and it: the space of Setup's bounds.
    static engine::Bounds PlaySpace(const engine::Bounds& course, engine::Vec3 ballStart, float margin,
                                    float headroom);

    static void DeclareFields(engine::FieldList<FailArea>& f);

private:
    bool OverPool(engine::Vec3 p) const;

    engine::Ref<TriggerHandler> _triggerHandler;
    float _margin = DefaultMargin;
    float _headroom = DefaultHeadroom;
    engine::Bounds _bounds;
    std::vector<engine::Bounds> _pools;
    bool _bounded = false;
    bool _failed = false;
};

} // namespace game
