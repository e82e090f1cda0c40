#include "WavInput.h"

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "audio/IAudioOutput.h"
#include "audio/WavDecoder.h"
#include "core/Scene.h"
#include "core/SceneObject.h"
#include "runtime/Application.h"
#include "runtime/HeadlessBackend.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace fuzz {

namespace {

[[noreturn]] void WavInputBroken(const std::string& what) {
    std::fprintf(stderr, "wav input: %s\n", what.c_str());
    std::abort();
}

/// A device that wants a block of frames every frame and checks each sample it is given.
class CheckingOutput final : public engine::IAudioOutput {
public:
    int sampleRate() const override { return 44100; } // not a multiple of the usual clip rates
    int FramesWanted(float) override { return 1024; }
    bool audible() const override { return true; }
    void Submit(const float* samples, int frames) override {
        for (int i = 0; i < frames * 2; ++i)
            if (!(samples[i] >= -1.0f && samples[i] <= 1.0f))
                WavInputBroken("mixed sample " + std::to_string(i) + " is " + std::to_string(samples[i]) +
                               ", outside -1..1");
    }
};

} // namespace

bool PlayWav(const uint8_t* data, size_t size, int frames) {
    engine::DecodedAudio audio;
    std::string error;
    if (!engine::DecodeWav(std::string_view(reinterpret_cast<const char*>(data), size), audio, error)) {
        if (error.empty()) WavInputBroken("refused without a reason");
        return false;
    }
    if ((audio.channels != 1 && audio.channels != 2) || audio.frequency <= 0 || audio.samples.empty() ||
        audio.samples.size() % static_cast<size_t>(audio.channels) != 0)
        WavInputBroken("decoded to " + std::to_string(audio.channels) + " channels at " +
                       std::to_string(audio.frequency) + " Hz, " + std::to_string(audio.samples.size()) +
                       " samples");
    for (float s : audio.samples)
        if (!std::isfinite(s)) WavInputBroken("a decoded sample is not finite");

    engine::Application app; // a fresh engine context for every input
    CheckingOutput output;
    app.SetAudioOutput(&output);
    auto clip = std::make_shared<engine::AudioClip>(std::move(audio), "Fuzz.wav");
    auto* once = app.scene().CreateObject("Once")->AddComponent<engine::AudioSource>();
    once->clip = clip;
    once->Play();
    auto* looping = app.scene().CreateObject("Looping")->AddComponent<engine::AudioSource>();
    looping->clip = clip;
    looping->loop = true;
    looping->volume = 0.5f;
    looping->Play();
    engine::HeadlessBackend::Run(app, frames);
    app.SetAudioOutput(nullptr);
    return true;
}

} // namespace fuzz
