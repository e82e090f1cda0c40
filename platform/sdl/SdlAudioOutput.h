#pragma once
// The audio device through SDL: stereo float frames queued from the main thread each frame
// (no callback thread), kept about Latency seconds ahead of what the device has played. When
// no device opens (no sound card, a headless machine) Open fails and the game plays silent.
// The window pauses it with the game (a hidden or unfocused window).
#include "audio/IAudioOutput.h"

#include <SDL.h>
#include <memory>
#include <string>

namespace platform {

class SdlAudioOutput final : public engine::IAudioOutput {
public:
    static constexpr float Latency = 0.06f; // seconds queued ahead

    /// Null, with `error` set, when SDL opens no audio device.
    static std::unique_ptr<SdlAudioOutput> Open(std::string& error);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    int sampleRate() const override { return _rate; }
    int FramesWanted(float elapsedSeconds) override;
    bool audible() const override { return true; }
    void Submit(const float* samples, int frames) override;
    /// A paused device plays nothing and wants nothing, so the game's sounds wait with it.
    void SetPaused(bool paused) { SDL_PauseAudioDevice(_device, paused ? 1 : 0); }

private:
    SdlAudioOutput() = default;
    SDL_AudioDeviceID _device = 0;
    int _rate = 48000;
};

} // namespace platform
