// WAV decoding (and what it says about files it cannot read), sources playing and ending in
// real time, and the mixer's output.
#include "support/AllocationCounter.h"
#include "support/GameTest.h"

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "audio/WavDecoder.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

using namespace engine;

namespace {

/// A WAV file of `frames` frames, built byte by byte; each sample is `sample(i)` raw.
struct WavBuilder {
    // The defaults describe 16-bit mono PCM at 8000 Hz, so a test sets just the field it is about.
    // Format 1 is PCM and 3 is float.
    uint16_t format = 1, channels = 1, bits = 16;
    uint32_t rate = 8000;
    std::string data;
    // The length fmt() cuts or pads its chunk to. The fields take 2+2+4+4+2+2 = 16 bytes, so 14
    // drops the bits per sample.
    int fmtLength = 16;

    // Appends the low 16 bits of v, low byte first as WAV requires: 8000 (0x1F40) becomes 40 1F.
    // Higher bits are dropped.
    static void Put16(std::string& s, uint32_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>((v >> 8) & 0xFF);
    }
    // The low half goes first, which keeps the whole value little-endian.
    static void Put32(std::string& s, uint32_t v) {
        Put16(s, v & 0xFFFF);
        Put16(s, v >> 16);
    }
    std::string fmt() const {
        std::string f;
        Put16(f, format);
        Put16(f, channels);
        Put32(f, rate);
        // Bytes per second, then bytes per frame below, both derived from the other fields: 8000 *
        // 1 * 2 = 16000 and 2 for the defaults.
        Put32(f, rate * channels * (bits / 8));
        Put16(f, static_cast<uint32_t>(channels * (bits / 8)));
        Put16(f, bits);
        f.resize(static_cast<size_t>(fmtLength), '\0');
        return f;
    }
    // Lays the file out as a 12-byte header, the format chunk (8 + 16 bytes), a LIST chunk (8 + 4)
    // and then the data. With the default format length the data chunk therefore starts at byte 12
    // + 24 + 12 = 48, the offset the truncation message expects.
    std::string Build(bool withFmt = true, bool withData = true) const {
        std::string body = "WAVE";
        if (withFmt) {
            body += "fmt ";
            Put32(body, static_cast<uint32_t>(fmt().size()));
            body += fmt();
        }
        body += "LIST";
        // The stored size is 3 and leaves out the padding byte. A reader that skips 3 bytes
        // instead of 4 lands on the padding and misses the data chunk behind it.
        Put32(body, 3);
        body += "abc";
        body += '\0'; // odd chunk, padded
        if (withData) {
            body += "data";
            Put32(body, static_cast<uint32_t>(data.size()));
            body += data;
        }
        std::string file = "RIFF";
        // The RIFF size counts from "WAVE" onwards, without the 8 bytes of "RIFF" and the size
        // itself.
        Put32(file, static_cast<uint32_t>(body.size()));
        return file + body;
    }
};

TEST(WavDecoderTest, ReadsEachSampleFormat) {
    struct Case {
        uint16_t format, bits;
        std::string raw;
        float expected;
    };
    // Takes ints so that values above 127 can be listed without a narrowing error, then stores
    // each as one raw byte.
    auto bytes = [](std::initializer_list<int> b) {
        std::string s;
        for (int v : b)
            s += static_cast<char>(v);
        return s;
    };
    float half = 0.5f;
    std::string halfFloat(4, '\0');
    std::memcpy(halfFloat.data(), &half, 4);
    // Each raw value is half of full scale. 8-bit samples are unsigned around 128, so 192 gives
    // (192 - 128) / 128 = 0.5. The wider ones are signed and little-endian: 0xC000 is -16384, and
    // -16384 / 32768 = -0.5.
    for (const Case& c :
         {Case{1, 8, bytes({192}), 0.5f}, Case{1, 16, bytes({0x00, 0xC0}), -0.5f},
          Case{1, 24, bytes({0x00, 0x00, 0x40}), 0.5f}, Case{1, 32, bytes({0x00, 0x00, 0x00, 0xC0}), -0.5f},
          Case{3, 32, halfFloat, 0.5f}}) {
        WavBuilder w;
        w.format = c.format;
        w.bits = c.bits;
        // Two equal samples, of which the second is checked, show that the decoder advances by the
        // right number of bytes, for example 3 at 24 bits.
        w.data = c.raw + c.raw;
        DecodedAudio out;
        std::string error;
        ASSERT_TRUE(DecodeWav(w.Build(), out, error)) << c.bits << " bits: " << error;
        EXPECT_EQ(out.channels, 1);
        EXPECT_EQ(out.frequency, 8000);
        ASSERT_EQ(out.samples.size(), 2u) << c.bits;
        EXPECT_FLOAT_EQ(out.samples[1], c.expected) << c.bits << " bits";
    }
}

TEST(WavDecoderTest, NamesWhatIsWrong) {
    struct Case {
        const char* what;
        std::string file;
        const char* message;
    };
    WavBuilder ok;
    ok.data = std::string(8, '\0');
    WavBuilder stereo8 = ok, adpcm = ok, bits12 = ok, six = ok, shortFmt = ok, noRate = ok;
    adpcm.format = 2;
    bits12.bits = 12;
    six.channels = 6;
    shortFmt.fmtLength = 14;
    noRate.rate = 0;
    WavBuilder empty = ok, partial = ok;
    empty.data.clear();
    partial.channels = 2;
    partial.data = "abc"; // less than one frame of two 16-bit samples
    std::string cut = ok.Build();
    cut.resize(cut.size() - 3);
    std::string notWave = ok.Build();
    notWave.replace(8, 4, "AVI ");
    const std::vector<Case> cases = {
        {"empty", "", "too short for a WAV header (0 bytes)"},
        {"not RIFF", notWave, "not a RIFF WAVE file"},
        {"no fmt", ok.Build(false, true), "no \"fmt \" chunk"},
        {"no data", ok.Build(true, false), "no \"data\" chunk"},
        {"truncated", cut, "chunk \"data\" at byte 48 runs past the end of the file"},
        {"compressed", adpcm.Build(), "sample format 2 is not PCM (1) or float (3)"},
        {"odd bits", bits12.Build(), "12 bits per sample is not supported for PCM (8, 16, 24 or 32)"},
        {"surround", six.Build(), "6 channels; only mono and stereo are supported"},
        {"short fmt", shortFmt.Build(), "format chunk at byte 12 is 14 bytes, less than 16"},
        {"no rate", noRate.Build(), "sample rate 0 Hz is out of range 1..384000"},
        {"no frames", empty.Build(),
         "no samples: the \"data\" chunk holds 0 bytes, less than one frame of 2"},
        {"partial frame", partial.Build(),
         "no samples: the \"data\" chunk holds 3 bytes, less than one frame of 4"},
    };
    for (const Case& c : cases) {
        DecodedAudio out;
        std::string error;
        EXPECT_FALSE(DecodeWav(c.file, out, error)) << c.what;
        EXPECT_EQ(error, c.message) << c.what;
    }
}

/// `values` as the raw bytes of 32-bit float samples.
std::string WavFloatBytes(std::initializer_list<float> values) {
    std::string raw;
    for (float v : values) {
        char b[4];
        std::memcpy(b, &v, 4);
        raw.append(b, 4);
    }
    return raw;
}

TEST(WavDecoderTest, FloatSamplesAreClippedToFullScaleAndNonFiniteOnesCountedAsSilence) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        float raw, decoded;
        size_t nonFinite;
    };
    for (const Case& c : {Case{0.25f, 0.25f, 0}, Case{1.5f, 1.0f, 0}, Case{-3e38f, -1.0f, 0},
                          Case{nan, 0.0f, 1}, Case{-nan, 0.0f, 1}, Case{inf, 0.0f, 1}, Case{-inf, 0.0f, 1}}) {
        WavBuilder w;
        w.format = 3;
        w.bits = 32;
        w.data = WavFloatBytes({c.raw, -0.5f});
        DecodedAudio out;
        std::string error;
        ASSERT_TRUE(DecodeWav(w.Build(), out, error)) << c.raw << ": " << error;
        ASSERT_EQ(out.samples.size(), 2u);
        EXPECT_EQ(out.samples[0], c.decoded) << c.raw;
        EXPECT_EQ(out.samples[1], -0.5f) << c.raw;
        EXPECT_EQ(out.nonFiniteSamples, c.nonFinite) << c.raw;
    }
}

/// Captures what the audio system mixes, at a fixed number of frames per call.
class CapturingOutput : public IAudioOutput {
public:
    // The same rate as the test clips use by default, so one clip frame becomes one output frame
    // and sample values can be compared directly.
    int sampleRate() const override { return 8000; }
    // Ignores the elapsed time, which makes each frame's position in the captured samples
    // predictable.
    int FramesWanted(float) override { return framesPerCall; }
    bool audible() const override { return true; }
    void Submit(const float* samples, int frames) override {
        // Output is interleaved stereo: two floats per frame, left then right.
        mixed.insert(mixed.end(), samples, samples + static_cast<size_t>(frames) * 2);
    }
    int framesPerCall = 100;
    std::vector<float> mixed;
};

class AudioSourceTest : public GameTest {
protected:
    // Samples are interleaved, so a clip lasts samples / channels / rate seconds: 4000 mono
    // samples at 8000 Hz are 0.5 s.
    std::shared_ptr<AudioClip> Clip(std::vector<float> samples, int channels = 1, int rate = 8000) {
        DecodedAudio a;
        a.channels = channels;
        a.frequency = rate;
        a.samples = std::move(samples);
        return std::make_shared<AudioClip>(std::move(a), "test");
    }
    AudioSource* Source(std::shared_ptr<AudioClip> clip) {
        auto* s = AddTo<AudioSource>("Source");
        s->clip = std::move(clip);
        return s;
    }
};

TEST_F(AudioSourceTest, PlaysForTheClipsLengthInRealTimeWithoutADevice) {
    auto* s = Source(Clip(std::vector<float>(4000, 0.1f))); // 0.5 s
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    Time::SetTimeScale(0.1f); // sound keeps real time
    // In scaled time only 0.04 s would have passed here, and the clip would still be playing after
    // the next step as well.
    StepSeconds(0.4f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.4f, 0.02f);
    StepSeconds(0.15f);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, StopPlayAgainAndLoop) {
    auto* s = Source(Clip(std::vector<float>(800, 0.1f))); // 0.1 s
    s->Play();
    StepSeconds(0.05f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_EQ(s->time(), 0.0f) << "play starts over";
    s->loop = true;
    // Three and a half passes of the 0.1 s clip, so it is playing only because it loops.
    StepSeconds(0.35f);
    EXPECT_TRUE(s->isPlaying());
    s->sceneObject().SetActive(false);
    EXPECT_FALSE(s->isPlaying()) << "deactivation stops it";
    // The object is active again before the next Play(), so the missing clip is the one reason
    // left for silence.
    s->sceneObject().SetActive(true);
    s->clip = nullptr;
    s->Play();
    EXPECT_FALSE(s->isPlaying()) << "nothing to play";
}

TEST_F(AudioSourceTest, MixesSourcesByVolumeIntoTheOutput) {
    CapturingOutput out;
    app->SetAudioOutput(&out);
    auto* mono = Source(Clip(std::vector<float>(150, 0.5f)));
    auto* stereo = Source(Clip({0.2f, -0.2f, 0.2f, -0.2f, 0.2f, -0.2f, 0.2f, -0.2f}, 2));
    mono->volume = 0.5f;
    stereo->loop = true;
    mono->Play();
    stereo->Play();
    Step();
    ASSERT_EQ(out.mixed.size(), 200u);
    // The mono clip goes to both sides at 0.5 * 0.5 = 0.25. The stereo clip adds 0.2 on the left
    // and -0.2 on the right, and its 4 frames loop.
    EXPECT_FLOAT_EQ(out.mixed[0], 0.25f + 0.2f);
    EXPECT_FLOAT_EQ(out.mixed[1], 0.25f - 0.2f);
    Step();
    // The mono clip ran out after 150 frames: 50 frames into the second call.
    EXPECT_FLOAT_EQ(out.mixed[2 * 149], 0.45f);
    // Index 2 * 150 is the left sample of frame 150, the first one without the mono clip.
    EXPECT_FLOAT_EQ(out.mixed[2 * 150], 0.2f);
    EXPECT_FALSE(mono->isPlaying());
    EXPECT_TRUE(stereo->isPlaying());
    mono->volume = 1.0f;
    mono->clip = Clip(std::vector<float>(10, 1.0f));
    mono->Play();
    Step();
    // Two steps of 200 floats came before, so index 400 opens the third. Unclamped it would be 1.0
    // + 0.2 = 1.2.
    EXPECT_FLOAT_EQ(out.mixed[400], 1.0f) << "the sum is clamped";
    // The output is a local variable and the application outlives it, so it must be detached
    // before the test returns.
    app->SetAudioOutput(nullptr);
}

TEST_F(AudioSourceTest, MixingASteadyFrameAllocatesNothing) {
    CapturingOutput out;
    // Room for all 61 steps of 200 floats, so that the capture itself never allocates while
    // allocations are counted.
    out.mixed.reserve(100000);
    app->SetAudioOutput(&out);
    for (int i = 0; i < 4; ++i) {
        // 11025 Hz against the output's 8000 Hz means the clips cannot be copied frame for frame,
        // which brings rate conversion into the measurement.
        auto* s = Source(Clip(std::vector<float>(3000, 0.1f), 1, 11025));
        s->loop = true;
        s->Play();
    }
    // One step outside the count lets buffers that are set up on first use be allocated.
    Step();
    {
        support::CountAllocations count;
        Step(60);
        EXPECT_EQ(count.count(), 0u);
    }
    app->SetAudioOutput(nullptr);
}

TEST_F(AudioSourceTest, AClipWithNonFiniteSamplesSaysSoOnceAndPlaysThemAsSilence) {
    auto root =
        std::filesystem::temp_directory_path() /
        ("rollpaint-audio-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(root / "Audio");
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    WavBuilder w;
    w.format = 3;
    w.bits = 32;
    // Huge finite samples too: side by side they once overflowed the mixer's interpolation to NaN.
    w.data = WavFloatBytes({0.5f, nan, inf, -inf, 3e38f, -3e38f, nan});
    std::ofstream(root / "Audio/Broken.wav", std::ios::binary) << w.Build();
    std::ofstream(root / "Audio/Broken.json") << R"({"asset": "AudioClip", "file": "Audio/Broken.wav"})";
    Resources::SetContentRoot(root);
    auto clip = Resources::Load<AudioClip>("Audio/Broken");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->data(), (std::vector<float>{0.5f, 0.0f, 0.0f, 0.0f, 1.0f, -1.0f, 0.0f}));
    EXPECT_EQ(log.Messages(LogLevel::Warning),
              std::vector<std::string>{"Audio/Broken.wav: 4 float samples are not finite numbers (NaN or "
                                       "infinite); they play as silence"});
    CapturingOutput out;
    out.framesPerCall = 7;
    app->SetAudioOutput(&out);
    Source(clip)->Play();
    auto* slower = Source(clip); // between the samples: interpolated
    DecodedAudio slowerAudio;
    slowerAudio.channels = 1;
    slowerAudio.frequency = 3000;
    slowerAudio.samples = clip->data();
    slower->clip = std::make_shared<AudioClip>(std::move(slowerAudio), "slower");
    slower->Play();
    Step();
    ASSERT_EQ(out.mixed.size(), 14u);
    for (float v : out.mixed)
        EXPECT_TRUE(v >= -1.0f && v <= 1.0f) << v;
    app->SetAudioOutput(nullptr);
    std::filesystem::remove_all(root);
}

TEST_F(AudioSourceTest, ClipAssetReadsItsWavAndReportsABadOne) {
    auto root =
        std::filesystem::temp_directory_path() /
        ("rollpaint-audio-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(root / "Audio");
    WavBuilder w;
    w.data = std::string(1600, '\0'); // 800 frames of 16 bits
    std::ofstream(root / "Audio/Good.wav", std::ios::binary) << w.Build();
    std::ofstream(root / "Audio/Good.json") << R"({"asset": "AudioClip", "file": "Audio/Good.wav"})";
    std::ofstream(root / "Audio/Bad.wav", std::ios::binary) << "RIFF0000WAVE";
    std::ofstream(root / "Audio/Bad.json") << R"({"asset": "AudioClip", "file": "Audio/Bad.wav"})";
    WavBuilder silent;
    std::ofstream(root / "Audio/Empty.wav", std::ios::binary) << silent.Build(); // no frames
    std::ofstream(root / "Audio/Empty.json") << R"({"asset": "AudioClip", "file": "Audio/Empty.wav"})";
    Resources::SetContentRoot(root);
    auto good = Resources::Load<AudioClip>("Audio/Good");
    ASSERT_TRUE(good);
    EXPECT_FLOAT_EQ(good->length(), 0.1f);
    EXPECT_FALSE(Resources::Load<AudioClip>("Audio/Bad"));
    EXPECT_FALSE(Resources::Load<AudioClip>("Audio/Empty"));
    std::string errors;
    for (const auto& m : log.Messages(LogLevel::Error))
        errors += m;
    EXPECT_NE(errors.find("Audio/Bad.wav: no \"fmt \" chunk"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Audio/Empty.wav: no samples"), std::string::npos) << errors;
    std::filesystem::remove_all(root);
}

/// A full-scale sine of `frames` frames at `hz`, at 8000 Hz.
std::vector<float> Sine(int frames, float hz, float amplitude = 1.0f) {
    std::vector<float> v(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        v[static_cast<size_t>(i)] = amplitude * std::sin(6.2831853f * hz * static_cast<float>(i) / 8000.0f);
    return v;
}

TEST_F(AudioSourceTest, ThirtyTwoSoundsStartedInOneFrameNeverClipAndKeepTheirShape) {
    CapturingOutput out;
    out.framesPerCall = 400;
    app->SetAudioOutput(&out);
    auto clip = Clip(Sine(8000, 200.0f));
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 32; ++i) {
        sources.push_back(Source(clip));
        sources.back()->Play();
    }
    Step(10);
    ASSERT_EQ(out.mixed.size(), 8000u);
    float peak = 0.0f;
    for (float v : out.mixed)
        peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, AudioMixer::Ceiling);
    EXPECT_GT(peak, 0.9f) << "the limiter keeps the mix loud, only not beyond full scale";
    // Cut off at full scale, the sum of 32 sines would be a square wave: every sample whose
    // ideal value is well above full scale flattened to the same ±1. Limited, the output keeps
    // the sine's shape: out / ideal is the limiter's gain, and it barely moves over a cycle.
    int flat = 0;
    float lowGain = 1.0f, highGain = 0.0f;
    for (size_t i = 2 * 400; i < out.mixed.size(); i += 2) { // after the first call's attack
        const float ideal = 32.0f * clip->data()[i / 2];
        if (std::fabs(out.mixed[i]) >= AudioMixer::Ceiling) ++flat;
        if (std::fabs(ideal) > 4.0f) {
            lowGain = std::min(lowGain, out.mixed[i] / ideal);
            highGain = std::max(highGain, out.mixed[i] / ideal);
        }
    }
    EXPECT_LT(flat, 3600 / 5) << "samples stuck at full scale";
    EXPECT_LT(highGain - lowGain, 0.1f * highGain) << "gain from " << lowGain << " to " << highGain;
    app->SetAudioOutput(nullptr);
}

TEST_F(AudioSourceTest, MasterVolumeScalesTheMixAndZeroIsSilenceWhileSourcesStillEnd) {
    CapturingOutput out;
    app->SetAudioOutput(&out);
    auto* s = Source(Clip(std::vector<float>(150, 0.5f)));
    s->Play();
    scene().System<AudioSystem>().SetVolume(0.5f);
    Step();
    EXPECT_FLOAT_EQ(out.mixed[0], 0.25f);
    scene().System<AudioSystem>().SetVolume(0.0f);
    Step();
    for (size_t i = 200; i < out.mixed.size(); ++i)
        ASSERT_EQ(out.mixed[i], 0.0f) << i;
    EXPECT_FALSE(s->isPlaying()) << "muted, the clip still ends on time";
    scene().System<AudioSystem>().SetVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(scene().System<AudioSystem>().volume(), 0.0f);
    app->SetAudioOutput(nullptr);
}

TEST_F(AudioSourceTest, PitchChangesSpeedAndLength) {
    struct Case {
        float pitch;
        int framesPlayed; // of a 400-frame clip in 8000 Hz output
    };
    for (Case c : {Case{1.0f, 400}, Case{2.0f, 200}, Case{0.5f, 800}}) {
        CapturingOutput out;
        out.framesPerCall = 1000;
        app->SetAudioOutput(&out);
        std::vector<float> ramp(400);
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = 0.001f * static_cast<float>(i + 1);
        auto* s = Source(Clip(ramp));
        s->pitch = c.pitch;
        s->Play();
        Step();
        int played = 0;
        for (size_t i = 0; i < out.mixed.size(); i += 2)
            if (out.mixed[i] != 0.0f) ++played;
        EXPECT_NEAR(played, c.framesPlayed, 2) << "pitch " << c.pitch;
        EXPECT_NEAR(out.mixed[20], 0.001f * (1.0f + 10.0f * c.pitch), 0.0005f) << "pitch " << c.pitch;
        app->SetAudioOutput(nullptr);
        scene().Destroy(&s->sceneObject());
    }
}

} // namespace
