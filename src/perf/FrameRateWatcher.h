#pragma once
// Keeps smoothed frame times and can lower the render resolution of a slow device. Its owner
// calls Update once per frame and opens a measuring window with PrepareSetResolution; at the
// window's end the geometric mean of its frame times decides: at 40 frames per second or
// slower the pixel count shrinks by the ratio of 1/60 s to that mean, never below 432 pixels
// on the short side at the aspect found at creation. The resolution it changes is the
// engine's render resolution (Screen); the window keeps its size.
#include <cstdint>

namespace game {

class FrameRateWatcher {
public:
    static constexpr float frameTimeK = 0.05f;
    static constexpr int32_t minimumSize = 432;

    /// Records the render resolution of now as the one to restore and to keep the aspect of.
    FrameRateWatcher();

    void Update();
    /// Opens a window of that many frames, discarding one in progress; 0 or fewer never runs.
    void PrepareSetResolution(int autoExecutionFrameTimer);
    /// Evaluates the window so far; runs by itself on the window's last frame.
    void ExecuteSetResolution();
    void SetMinimumResolution();
    void RestoreResolution();

    float frameTime() const { return _frameTime; }
    float clampedFrameTime() const { return _clampedFrameTime; }
    int32_t originalWidth() const { return _originalWidth; }
    int32_t originalHeight() const { return _originalHeight; }
    int32_t setResolutionFrameTimer() const { return _setResolutionFrameTimer; }

private:
    void UpdateSetResolution(float dt);
    static void SetResolution(int width, int height);

    float _frameTime = 0.0f;
    float _clampedFrameTime = 0.0f;
    float _logDeltaTimeSum = 0.0f;
    float _deltaTimeFrames = 0.0f;
    int32_t _originalWidth = 0;
    int32_t _originalHeight = 0;
    int32_t _setResolutionFrameTimer = 0;
};

} // namespace game
