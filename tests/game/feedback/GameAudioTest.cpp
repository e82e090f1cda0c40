// The game's sounds on the whole game scene in play, and the player's settings kept across runs.
#include "FeedbackFixture.h"

#include "audio/AudioSystem.h"
#include "feedback/GameAudio.h"
#include "game/PinView.h"
#include "settings/FileSettingsStore.h"

#include <filesystem>
#include <fstream>
#include <set>

namespace {

class GameAudioTest : public FeedbackFixture {
protected:
    /// The clips started in the last frame (a voice is mixed in the frame it starts in), by
    /// resource path, with their voices' pitch.
    std::vector<std::pair<std::string, float>> Started() {
        std::vector<std::pair<std::string, float>> out;
        for (engine::AudioSource* v : Find<game::GameAudio>()->GetComponentsInChildren<engine::AudioSource>())
            if (v->isPlaying() && v->time() < 1.5f * Frame)
                out.emplace_back(v->clip->resourcePath(), v->pitch);
        return out;
    }
    int CountOf(const std::vector<std::pair<std::string, float>>& started, const std::string& clip) {
        int n = 0;
        for (const auto& s : started)
            n += s.first == clip;
        return n;
    }
    /// Steps frame by frame until `clip` starts; returns whether it did within `seconds`.
    bool UntilStarted(const std::string& clip, float seconds) {
        return StepUntil([&] { return CountOf(Started(), clip) > 0; }, seconds);
    }
};

TEST_F(GameAudioTest, ManyDeathsInOneStepPlayAFewPopsOfDifferentPitch) {
    ASSERT_TRUE(UntilPlaying());
    ASSERT_GE(Kill(10), 10);
    std::vector<std::pair<std::string, float>> pops;
    ASSERT_TRUE(StepUntil(
        [&] {
            pops = Started();
            return CountOf(pops, "Audio/Pop") > 0;
        },
        1.0f));
    EXPECT_EQ(CountOf(pops, "Audio/Pop"), game::GameAudio::MaxPopsPerFrame) << "ten deaths at once";
    std::set<float> pitches;
    for (const auto& p : pops) {
        EXPECT_NEAR(p.second, 1.0f, game::GameAudio::PopPitchSpread + 1e-6f);
        pitches.insert(p.second);
    }
    EXPECT_GT(pitches.size(), 1u) << "pitch varies from pop to pop";
    Step();
    EXPECT_EQ(CountOf(Started(), "Audio/Pop"), 0) << "the deaths beyond the cap are not queued";
}

TEST_F(GameAudioTest, GoalPanelAndLossEachPlayTheirSound) {
    ASSERT_TRUE(UntilPlaying());
    ReachGoal();
    EXPECT_TRUE(UntilStarted("Audio/Goal", 0.5f));
    EXPECT_TRUE(UntilStarted("Audio/Complete", 1.0f)) << "when the panel shows";
    ASSERT_TRUE(UntilPlaying());
    LeaveCourse();
    EXPECT_TRUE(UntilStarted("Audio/Fail", 0.5f));
}

TEST_F(GameAudioTest, TheBallInWaterSplashesAndAKnockedPinPlaysThePinSound) {
    ASSERT_TRUE(UntilPlaying());
    auto pins = level()->GetComponentsInChildren<game::PinView>(true);
    ASSERT_FALSE(pins.empty()) << "the first level has pins";
    engine::AudioSource* pinVoice = nullptr;
    for (engine::AudioSource* s :
         root->transform().Find("PinSounds")->sceneObject().GetComponentsInChildren<engine::AudioSource>())
        if (!pinVoice) pinVoice = s;
    ASSERT_NE(pinVoice, nullptr);
    EXPECT_FALSE(pinVoice->isPlaying());
    PlaceBall(pins.front()->transform().position() + engine::Vec3{0.0f, 0.5f, -0.2f});
    ASSERT_TRUE(StepUntil([&] { return pins.front()->triggeredEnterPlayer(); }, 1.0f));
    Step();
    EXPECT_TRUE(pinVoice->isPlaying());
    // Under the water's surface, wherever the course is.
    const game::MPlane& water = player().waterSurface();
    PlaceBall(player().transform().position() +
              engine::Vec3{0.0f, water.onPoint().y - 3.0f - player().transform().position().y, 0.0f});
    EXPECT_TRUE(UntilStarted("Audio/Splash", 1.0f));
}

TEST_F(GameAudioTest, TheMixFollowsTheSoundSettingAndTheRunsMute) {
    struct Case {
        bool soundOn;
        bool mutedForRun;
        float volume;
        float mix;
    };
    for (Case c : {Case{true, false, 1.0f, 1.0f}, Case{true, false, 0.4f, 0.4f},
                   Case{false, false, 1.0f, 0.0f}, Case{true, true, 1.0f, 0.0f}}) {
        game::PlayerSettings& s = game::PlayerSettings::Current();
        s.SetSoundOn(c.soundOn);
        s.SetVolume(c.volume);
        s.SetMutedForRun(c.mutedForRun);
        Step();
        EXPECT_FLOAT_EQ(scene().System<engine::AudioSystem>().volume(), c.mix)
            << "sound " << c.soundOn << ", muted for the run " << c.mutedForRun << ", volume " << c.volume;
        EXPECT_EQ(s.soundSetting(), c.soundOn) << "the run's mute leaves the kept setting";
    }
}

TEST(PlayerSettingsTest, KeptInTheirFileAcrossRunsAndBadLinesKeepTheDefaults) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("rollpaint-settings-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path file = dir / "rollpaint" / "player.settings";
    {
        game::PlayerSettings run;
        run.Attach(std::make_unique<game::FileSettingsStore>(file));
        EXPECT_TRUE(run.soundOn());
        EXPECT_FALSE(run.hintSeen());
        run.SetSoundOn(false);
        run.MarkHintSeen();
    }
    {
        game::PlayerSettings next; // the next run
        next.Attach(std::make_unique<game::FileSettingsStore>(file));
        EXPECT_FALSE(next.soundSetting());
        EXPECT_TRUE(next.hintSeen());
    }
    engine::LogCapture log;
    std::ofstream(file) << "sound = loud\nvolume = 2\nhintSeen = true\ncolour = red\n";
    game::PlayerSettings damaged;
    damaged.Attach(std::make_unique<game::FileSettingsStore>(file));
    EXPECT_TRUE(damaged.soundSetting()) << "a bad value keeps the default";
    EXPECT_EQ(damaged.volume(), 1.0f);
    EXPECT_TRUE(damaged.hintSeen()) << "the good lines still count";
    const auto warnings = log.Messages(engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[0].find("player.settings:1: a bad value for sound"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[2].find("unknown key colour"), std::string::npos) << warnings[2];
    fs::remove_all(dir);
}

} // namespace
