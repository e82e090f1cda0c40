// The SDL sound device: queued from the main thread a little ahead of playback, and a clear
// failure (the game then plays silent) when no device opens.
#include "support/GameTest.h"

#include "audio/AudioSource.h"
#include "sdl/SdlAudioOutput.h"

using namespace engine;

namespace {

TEST(SdlAudioOutputTest, KeepsTheQueueALittleAheadOfPlayback) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy"); // plays into nothing, at the device's pace
    std::string error;
    auto out = platform::SdlAudioOutput::Open(error);
    ASSERT_NE(out, nullptr) << error;
    // Latency is in seconds, so times the sample rate it gives the lead in frames.
    const int ahead =
        static_cast<int>(platform::SdlAudioOutput::Latency * static_cast<float>(out->sampleRate()));
    EXPECT_EQ(out->FramesWanted(1.0f), ahead)
        << "an empty queue wants the whole lead, whatever the frame time";
    // Two floats per frame, one for each channel; Submit is told the number of frames, not of
    // floats.
    std::vector<float> frames(static_cast<size_t>(ahead) * 2, 0.25f);
    out->Submit(frames.data(), ahead);
    // Asks for less than half rather than for zero, because the device drains the queue at its own
    // pace while the test runs.
    EXPECT_LT(out->FramesWanted(0.0f), ahead / 2) << "a full queue wants little";
}

TEST(SdlAudioOutputTest, NoDeviceIsAnErrorNotACrash) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "no-such-driver");
    std::string error;
    auto out = platform::SdlAudioOutput::Open(error);
    EXPECT_EQ(out, nullptr);
    EXPECT_FALSE(error.empty());
    // The hint outlives the test within the process, so the name of a missing driver must not stay
    // in it.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "");
}

class SdlAudioMixTest : public GameTest {};

TEST_F(SdlAudioMixTest, SourcesAdvanceByWhatTheDeviceTakes) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    std::string error;
    auto out = platform::SdlAudioOutput::Open(error);
    ASSERT_NE(out, nullptr) << error;
    app->SetAudioOutput(out.get());
    DecodedAudio a;
    a.channels = 1;
    // At the device's own rate one clip frame lasts one device frame, so time() can be compared
    // with the lead directly.
    a.frequency = out->sampleRate();
    a.samples.assign(static_cast<size_t>(out->sampleRate()), 0.1f); // one second
    auto* s = AddTo<AudioSource>("Source");
    s->clip = std::make_shared<AudioClip>(std::move(a), "tone");
    s->Play();
    Step();
    EXPECT_NEAR(s->time(), platform::SdlAudioOutput::Latency, 0.005f) << "the first frame fills the lead";
    EXPECT_TRUE(s->isPlaying());
    // The output is a local that dies with this body, while the application lives on in the
    // fixture, so it is detached first.
    app->SetAudioOutput(nullptr);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "");
}

} // namespace
