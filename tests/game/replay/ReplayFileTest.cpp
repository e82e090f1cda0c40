// The replay file: what is written reads back the same, and a damaged or foreign file is refused
// with a message naming what is wrong.
#include "replay/ReplayFile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using game::Replay;
using game::ReplayEvent;
using game::ReplayFile;
using game::ReplayFrame;

/// A short game: a press, a drag across two frames with a second finger, the pointer, a pause,
/// a resize, a release, on a real clock.
Replay SampleReplay() {
    Replay r;
    r.gameVersion = Replay::GameVersion;
    r.seed = 0x0123456789abcdefull;
    r.width = 1280;
    r.height = 720;
    r.contentHash = 0xfeedfacecafebeefull;
    r.scene = "Scene";
    r.firstLevel = 2;
    r.levels = {"Level01", "Level02", "Level03"};
    r.realClock = true;
    auto touch = [](ReplayEvent::Kind kind, int finger, float x, float y) {
        ReplayEvent e;
        e.kind = kind;
        e.finger = finger;
        e.position = {x, y};
        return e;
    };
    using K = ReplayEvent::Kind;
    r.events = {touch(K::TouchBegin, 0, 640.0f, 144.0f),  touch(K::PointerDown, 0, 640.0f, 144.0f),
                touch(K::TouchMove, 0, 641.25f, 146.16f), touch(K::TouchMove, 0, 643.5f, 148.32f),
                touch(K::TouchBegin, 7, -3.0f, 1e5f),     touch(K::TouchMove, 0, 643.625f, 150.48f)};
    ReplayEvent pause;
    pause.kind = K::Pause;
    ReplayEvent resize;
    resize.kind = K::Resize;
    resize.width = 720;
    resize.height = 1280;
    ReplayEvent resume;
    resume.kind = K::Resume;
    r.events.push_back(pause);
    r.events.push_back(resize);
    r.events.push_back(resume);
    ReplayEvent end;
    end.kind = K::TouchEnd;
    r.events.push_back(end);
    ReplayEvent cancel;
    cancel.kind = K::TouchCancel;
    cancel.finger = 7;
    r.events.push_back(cancel);
    r.events.push_back(touch(K::PointerUp, 0, 643.625f, 150.48f));
    r.frames = {{0.0166f, 2, 0}, {0.0171f, 0, 1}, {0.0f, 0, 0},
                {0.0169f, 1, 2}, {0.25f, 3, 0},   {0.0166f, 0, 3}};
    return r;
}

TEST(ReplayFile, ReadsBackWhatItWrote) {
    for (bool realClock : {true, false}) {
        Replay r = SampleReplay();
        r.realClock = realClock;
        if (!realClock)
            for (ReplayFrame& f : r.frames)
                f.deltaSeconds = 0.0f;
        const std::vector<uint8_t> bytes = ReplayFile::Encode(r);
        Replay back;
        std::string error;
        ASSERT_TRUE(ReplayFile::Decode(bytes.data(), bytes.size(), back, error)) << error;
        EXPECT_EQ(back, r);
    }
}

/// Writes the bytes again with a checksum that fits them, as a file damaged on purpose.
void Reseal(std::vector<uint8_t>& bytes) {
    const uint64_t sum = ReplayFile::Checksum(bytes.data(), bytes.size() - 8);
    for (int i = 0; i < 8; ++i)
        bytes[bytes.size() - 8 + static_cast<size_t>(i)] = static_cast<uint8_t>(sum >> (8 * i));
}

TEST(ReplayFile, RefusesDamagedFilesSayingWhatIsWrong) {
    const std::vector<uint8_t> good = ReplayFile::Encode(SampleReplay());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    auto cut = [&](size_t size) {
        return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(size));
    };
    auto flipped = [&](size_t at) {
        std::vector<uint8_t> b = good;
        b[at] ^= 0x10;
        return b;
    };
    std::vector<uint8_t> future = good;
    future[4] = 2;
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    // A byte more in the body, its length and checksum made to fit, so that only the frames tell.
    std::vector<uint8_t> sealed = good;
    sealed.insert(sealed.end() - 8, 0);
    ++sealed[6];
    Reseal(sealed);
    const std::vector<Case> cases = {
        {"empty", {}, "the file is empty"},
        {"not a replay", {'P', 'N', 'G', ' ', 1, 0, 0, 0, 0, 0, 0, 0}, "not a replay"},
        {"cut in the magic", cut(3), "not a replay"},
        {"cut in the preamble", cut(7), "truncated"},
        {"cut after the preamble", cut(10), "truncated"},
        {"cut in the middle", cut(good.size() / 2), "truncated"},
        {"cut in the checksum", cut(good.size() - 1), "truncated"},
        {"a byte after the end", longer, "bytes after the end"},
        {"a flipped byte in the header", flipped(14), "bad checksum"},
        {"a flipped byte in the frames", flipped(good.size() - 20), "bad checksum"},
        {"a flipped checksum byte", flipped(good.size() - 3), "bad checksum"},
        {"a future version", future, "replay format version 2, this game reads version 1"},
        {"a sealed byte after the frames", sealed, "damaged: 1 bytes after the last frame"},
    };
    for (const Case& c : cases) {
        Replay out;
        out.seed = 99;
        std::string error;
        EXPECT_FALSE(ReplayFile::Decode(c.bytes.data(), c.bytes.size(), out, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(out, Replay{}) << c.name << ": a refused file leaves nothing behind";
    }
}

TEST(ReplayFile, NamesWhatDiffersFromThisGame) {
    const Replay recorded = SampleReplay();
    struct Case {
        const char* name;
        void (*change)(Replay&);
        const char* message;
    };
    const Case cases[] = {
        {"same game", [](Replay&) {}, ""},
        {"another version", [](Replay& r) { r.gameVersion = "9.9"; }, "recorded by game version"},
        {"other content", [](Replay& r) { r.contentHash ^= 1; },
         "recorded with other content: content hash feedfacecafebeef, this content's is feedfacecafebeee"},
        {"a renamed level", [](Replay& r) { r.levels[1] = "Level02b"; },
         "level 2 was Level02, now Level02b (3 levels then, 3 now)"},
        {"a level fewer", [](Replay& r) { r.levels.pop_back(); }, "level 3 was Level03, now (none)"},
    };
    for (const Case& c : cases) {
        Replay current = recorded;
        c.change(current);
        const std::string differs = ReplayFile::Mismatch(recorded, current);
        if (*c.message == '\0')
            EXPECT_EQ(differs, "") << c.name;
        else
            EXPECT_NE(differs.find(c.message), std::string::npos) << c.name << ": " << differs;
    }
}

} // namespace
