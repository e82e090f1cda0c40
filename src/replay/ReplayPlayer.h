#pragma once
// Plays a replay back through the engine's input, as a finger and the window fed it: before
// each frame what the window's event pump fed (and pause, resume, resize), during the frame,
// from this component's update, what the bot fed from its own. It takes the bot's place among
// the scene's root objects, so the frame sees the input at the same point; and it counts the
// levels like the bot, for the same closing line.
#include "replay/LevelTally.h"
#include "replay/Replay.h"

#include <memory>

namespace engine {
class Application;
}

namespace game {

class ReplayPlayer : public LevelTally {
public:
    /// Adds a player to the scene's root objects; null (with an error) when the scene has no
    /// game.
    static ReplayPlayer* Attach(engine::Scene& scene, std::shared_ptr<const Replay> replay);

    /// Feeds the next frame's input from before it and gives the frame's time (the fixed step
    /// on a virtual clock); false once every frame has run.
    bool BeforeFrame(engine::Application& app, float& deltaSeconds);
    int framesLeft() const;

    void Update() override;

private:
    void Apply(engine::Application* app, const ReplayEvent& e);

    std::shared_ptr<const Replay> _replay;
    size_t _frame = 0;    // the next frame to run
    size_t _event = 0;    // the next event to feed
    uint32_t _during = 0; // events the running frame feeds from the update
};

} // namespace game
