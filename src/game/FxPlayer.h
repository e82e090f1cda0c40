#pragma once
// A fixed pool of clones of one effect under a root, played at a position (optionally
// tinted) each time it is asked. A free clone is taken last-released first; when every clone
// is busy, the one whose play started first is taken over: moved, recoloured and not
// restarted. Each clone is idle in the pool or running in the play list, once. A play whose
// clone was taken over ends without touching either: each play holds a token from the
// clone's Claim, and only the current holder gives the clone back.
#include "Views/FxView.h"
#include "core/Color.h"
#include "core/Ref.h"
#include "core/Transform.h"
#include "core/Vec3.h"
#include "resources/Template.h"
#include "routines/Routine.h"

#include <memory>
#include <optional>
#include <vector>

namespace game {

class FxPlayer {
public:
    /// `fxTemplate` is a template whose root carries an FxView. Creates no clones.
    FxPlayer(engine::Transform* root, std::shared_ptr<const engine::Template> fxTemplate, int poolNum);

    /// Creates the clones (idle) and returns this player.
    FxPlayer& Initialize();
    /// Plays one clone at `position` with no rotation, tinted with `color` when given, and
    /// finishes when that play has finished (at once when there is no clone to play).
    engine::Routine CoPlay(engine::Vec3 position, std::optional<engine::Color> color = std::nullopt);
    /// Destroys every clone; later plays find only destroyed clones and play nothing.
    void Dispose();

    int poolNum() const { return _poolNum; }
    /// Idle clones, the one released last at the back.
    const std::vector<engine::Ref<FxView>>& pool() const { return _lists->pool; }
    /// Running clones, in the order their plays started.
    const std::vector<engine::Ref<FxView>>& playList() const { return _lists->playList; }

private:
    /// Shared with the running plays, so that a play outliving its player stays safe.
    struct Lists {
        std::vector<engine::Ref<FxView>> pool;
        std::vector<engine::Ref<FxView>> playList;
    };
    static FxView* GetFxView(Lists& lists);
    static void ReleaseFxView(Lists& lists, FxView& fx);
    static engine::Routine CoPlay(std::shared_ptr<Lists> lists, engine::Vec3 position,
                                  std::optional<engine::Color> color);

    engine::Ref<engine::SceneObject> _root;
    std::shared_ptr<const engine::Template> _template;
    int _poolNum;
    std::shared_ptr<Lists> _lists;
};

} // namespace game
