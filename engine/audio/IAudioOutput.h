#pragma once
// Where mixed sound goes: the platform's audio device, or nowhere. The audio system asks it
// each frame how many stereo frames it wants and hands it that many; a silent output wants
// what the elapsed time is worth and is told it need not be given samples, so sources still
// advance and end on time in headless runs.
namespace engine {

class IAudioOutput {
public:
    virtual ~IAudioOutput() = default;
    virtual int sampleRate() const = 0;
    /// Stereo frames to produce now, `elapsedSeconds` after the last call.
    virtual int FramesWanted(float elapsedSeconds) = 0;
    /// Whether Submit wants the samples (false: only time passes).
    virtual bool audible() const = 0;
    /// `frames` stereo frames, left and right interleaved, in -1..1.
    virtual void Submit(const float* samples, int frames) = 0;
};

/// Plays nothing; time passes at its rate.
class SilentAudioOutput final : public IAudioOutput {
public:
    int sampleRate() const override { return Rate; }
    int FramesWanted(float elapsedSeconds) override {
        _carry += static_cast<double>(elapsedSeconds > 0.0f ? elapsedSeconds : 0.0f) * Rate;
        int frames = static_cast<int>(_carry);
        _carry -= frames;
        return frames;
    }
    bool audible() const override { return false; }
    void Submit(const float*, int) override {}

private:
    static constexpr int Rate = 48000;
    double _carry = 0.0;
};

} // namespace engine
