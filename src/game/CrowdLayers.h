#pragma once
// The physics layers of the crowd and the collision matrix that keeps it cheap: field-of-view
// volumes meet only the ball; body volumes (tagged "HumanTrigger") meet the ball, the obstacle
// volumes and each other, so people meet people only through their body volumes.
namespace game {

struct CrowdLayers {
    static constexpr int Default = 0;
    static constexpr int Ball = 8;
    static constexpr int HumanBody = 10;
    static constexpr int HumanFov = 11;
    /// Obstacle volumes ("JumpTrigger", "HurdleJumpTrigger", "PassUnderTrigger").
    static constexpr int Obstacle = 12;

    /// Writes the crowd's rows of the run's layer matrix; the other layers keep their settings.
    static void Apply();
};

} // namespace game
