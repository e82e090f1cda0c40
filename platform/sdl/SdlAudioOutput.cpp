/*
 * Plays sound by pushing frames into SDL's queue: the caller asks FramesWanted how many are
 * missing, then hands that many to Submit. Open and the destructor pair the start and stop of
 * SDL's audio subsystem.
 */
#include "SdlAudioOutput.h"

namespace platform {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = nullptr; // queued from the main thread
    SDL_AudioSpec have{};
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) {
        error = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
    out->_device = device;
    out->_rate = have.freq > 0 ? have.freq : want.freq; // SDL converts any other format itself
    // SDL opens devices paused, so nothing would play without this.
    SDL_PauseAudioDevice(device, 0);
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioOutput::FramesWanted(float /*elapsedSeconds*/) {
    // What keeps the queue Latency ahead: the device's own pace decides, not the frame clock.
    const int queued = static_cast<int>(SDL_GetQueuedAudioSize(_device) / (2 * sizeof(float)));
    // At 48000 Hz the target is about 2880 frames; with 2000 queued, 880 are wanted. A stereo
    // frame takes 8 bytes, which is what the queue size is divided by.
    const int target = static_cast<int>(Latency * static_cast<float>(_rate));
    return queued < target ? target - queued : 0;
}

void SdlAudioOutput::Submit(const float* samples, int frames) {
    if (frames > 0) SDL_QueueAudio(_device, samples, static_cast<Uint32>(frames) * 2 * sizeof(float));
}

} // namespace platform
