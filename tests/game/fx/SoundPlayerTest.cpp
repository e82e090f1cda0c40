// The pin sound: at most one start per interval, sources in turn.
#include "support/GameTest.h"

#include "audio/AudioSource.h"
#include "game/SoundPlayer.h"

#include <filesystem>
#include <fstream>

using namespace engine;
using namespace game;

namespace {

class SoundPlayerTest : public GameTest {
protected:
    // The sources are collected in child order, so a position in `sources` is the turn in which
    // the player uses them.
    SoundPlayerTest() {
        SceneObject* o = Instantiate("Audio/PinSounds");
        sound = o->GetComponent<SoundPlayer>();
        for (size_t i = 0; i < o->transform().childCount(); ++i)
            sources.push_back(o->transform().GetChild(i)->sceneObject().GetComponent<AudioSource>());
    }
    /// Which sources started a sound since the last call (a started source is at its start).
    std::vector<int> Started() {
        // Nothing is remembered between calls: a source counts while its playback time is exactly
        // 0. It has to be called after PlayPin and before a Step moves the playback on.
        std::vector<int> started;
        for (size_t i = 0; i < sources.size(); ++i)
            if (sources[i]->isPlaying() && sources[i]->time() == 0.0f) started.push_back(static_cast<int>(i));
        return started;
    }
    SoundPlayer* sound = nullptr;
    std::vector<AudioSource*> sources;
};

TEST_F(SoundPlayerTest, PlaysAtOnceAfterCreationAndOncePerFrame) {
    ASSERT_EQ(sources.size(), 3u);
    sound->PlayPin();
    sound->PlayPin();
    EXPECT_EQ(Started(), std::vector<int>{0}) << "two calls in one frame start one sound";
    EXPECT_EQ(sources[0]->clip->resourcePath(), "Audio/Pin");
    Step();
    sound->PlayPin();
    // The index is that of the next source: 1 after the first start. It would be 2 if this call
    // had started a sound.
    EXPECT_EQ(sound->index(), 1) << "1/60 s later the interval of 0.05 s still runs";
    // Together with the Step above this makes four frames, 4/60 s or about 0.067 s, which is past
    // the 0.05 s interval.
    Step(3);
    sound->PlayPin();
    EXPECT_EQ(sound->index(), 2);
}

TEST_F(SoundPlayerTest, SourcesTakeTurnsAndTheFourthUsesTheFirstAgain) {
    std::vector<int> order;
    for (int i = 0; i < 4; ++i) {
        sound->PlayPin();
        for (int s : Started())
            order.push_back(s);
        Step(4); // 4/60 s: past the interval
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_TRUE(sources[1]->isPlaying() || sources[2]->isPlaying()) << "sounds overlap";
}

TEST_F(SoundPlayerTest, AfterALongSilenceItPlaysAtOnce) {
    sound->PlayPin();
    StepSeconds(10.0f);
    // The interval counts down from 0.05 and passes zero, so 10 s of silence leave it near -9.95.
    EXPECT_LT(sound->interval(), -9.0f) << "no lower bound";
    sound->PlayPin();
    // The long silence is not made up for: one call starts one sound and moves the index from 1 to
    // 2.
    EXPECT_EQ(sound->index(), 2);
}

} // namespace
