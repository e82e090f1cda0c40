#pragma once
// The scene's fail volume, outside the levels: the ball's first entry fails the level, and
// failed stays set until the next level's Setup.
#include "Views/TriggerHandler.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "resources/FieldList.h"

namespace game {

class FailArea : public engine::Component {
public:
    /// Lets only the ball through the volume's filter; once, for the life of the scene.
    void Initialize();
    /// Arms the area for a new level: clears failed.
    void Setup();
    void ManualUpdate();
    /// Clears the volume's latches (failed stays).
    void ManualLateUpdate();

    bool failed() const { return _failed; }
    void SetTriggerHandler(TriggerHandler* handler) { _triggerHandler = handler; }

    static void DeclareFields(engine::FieldList<FailArea>& f);

private:
    engine::Ref<TriggerHandler> _triggerHandler;
    bool _failed = false;
};

} // namespace game
