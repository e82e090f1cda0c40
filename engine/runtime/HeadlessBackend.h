#pragma once
// Runs the application without a window on a virtual clock, so a seeded run repeats exactly.

namespace engine {

class Application;

class HeadlessBackend {
public:
    static constexpr float DefaultFrameSeconds = 1.0f / 60.0f;
    /// Runs `frames` frames of `frameSeconds` each (stops early if the game quits).
    /// Returns the number of frames run.
    static int Run(Application& app, int frames, float frameSeconds = DefaultFrameSeconds);
};

} // namespace engine
