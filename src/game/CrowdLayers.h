#pragma once
// The physics layers of the crowd and the collision matrix that keeps it cheap: field-of-view
// volumes meet only the ball, body volumes meet the ball, the obstacle volumes and other
// people's colliders, and people meet people only through their body volumes.
namespace game {

struct CrowdLayers {
    static constexpr int Default = 0;
    static constexpr int Ball = 8;
    /// A person's own collider (tagged "HumanTrigger"), which other people's body volumes see.
    static constexpr int Human = 9;
    static constexpr int HumanBody = 10;
    static constexpr int HumanFov = 11;
    /// Obstacle volumes ("JumpTrigger", "HurdleJumpTrigger", "PassUnderTrigger").
    static constexpr int Obstacle = 12;

    /// Writes the crowd's rows of the run's layer matrix; the other layers keep their settings.
    static void Apply();
};

} // namespace game
