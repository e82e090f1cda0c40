#pragma once
// Watches the goal's trigger volume and reports when the ball reaches it: justGoaled for the
// step of each arrival, goaled from the first arrival until the next Setup.
#include "Views/TriggerHandler.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "resources/FieldList.h"

namespace game {

class GoalView : public engine::Component {
public:
    /// Lets only the ball through the goal volume's filter.
    void Initialize();
    /// Clears justGoaled and goaled.
    void Setup();
    void ManualUpdate();
    /// Clears justGoaled and the goal volume's latches.
    void ManualLateUpdate();

    bool justGoaled() const { return _justGoaled; }
    bool goaled() const { return _goaled; }
    TriggerHandler* entrance() const { return _entrance.get(); }
    void SetEntrance(TriggerHandler* entrance) { _entrance = entrance; }

    static void DeclareFields(engine::FieldList<GoalView>& f);

private:
    engine::Ref<TriggerHandler> _entrance;
    bool _justGoaled = false;
    bool _goaled = false;
};

} // namespace game
