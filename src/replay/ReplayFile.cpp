#include "ReplayFile.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace game {
namespace {

constexpr char ReplayMagic[4] = {'R', 'P', 'L', 'Y'};
/// Magic, version, body length.
constexpr size_t ReplayPreambleSize = 4 + 2 + 4;
constexpr size_t ReplayChecksumSize = 8;
constexpr size_t ReplayMaxString = 4096;
constexpr size_t ReplayMaxLevels = 4096;
/// Touches are guessed per finger slot; fingers share a slot by their low bits.
constexpr int ReplayFingerSlots = 8;
/// Positions beyond this many pixels, and frames longer than this, are damage, not play.
constexpr float ReplayMaxCoordinate = 1.0e6f;
constexpr float ReplayMaxFrameSeconds = 10.0f;
constexpr int ReplayMinSize = 16, ReplayMaxSize = 8192;

uint32_t FloatBits(float v) {
    uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
float BitsFloat(uint32_t b) {
    float v = 0;
    std::memcpy(&v, &b, sizeof v);
    return v;
}
uint64_t ZigZag(int64_t v) {
    return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}
int64_t UnZigZag(uint64_t v) {
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
}

/// A position's bits guessed from the last two of the same finger (or the pointer): the same
/// step again. A steady drag costs a byte or two an axis.
struct ReplayGuess {
    uint32_t last[2] = {0, 0};
    uint32_t prev[2] = {0, 0};

    uint32_t Predict(int axis) const { return last[axis] + (last[axis] - prev[axis]); }
    void Keep(uint32_t x, uint32_t y, bool restart) {
        prev[0] = restart ? x : last[0];
        prev[1] = restart ? y : last[1];
        last[0] = x;
        last[1] = y;
    }
};

struct ReplayGuesses {
    std::array<ReplayGuess, ReplayFingerSlots> touches;
    ReplayGuess pointer;

    ReplayGuess& For(const ReplayEvent& e) {
        if (e.kind == ReplayEvent::Kind::PointerUp || e.kind == ReplayEvent::Kind::PointerDown)
            return pointer;
        return touches[static_cast<size_t>(e.finger) & (ReplayFingerSlots - 1)];
    }
};

bool HasPosition(ReplayEvent::Kind k) {
    using K = ReplayEvent::Kind;
    return k == K::TouchBegin || k == K::TouchMove || k == K::PointerUp || k == K::PointerDown;
}
bool HasFinger(ReplayEvent::Kind k) {
    using K = ReplayEvent::Kind;
    return k == K::TouchBegin || k == K::TouchMove || k == K::TouchEnd || k == K::TouchCancel;
}

class ReplayWriter {
public:
    std::vector<uint8_t> bytes;

    void U8(uint8_t v) { bytes.push_back(v); }
    void Fixed(uint64_t v, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void Var(uint64_t v) {
        while (v >= 0x80) {
            bytes.push_back(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        bytes.push_back(static_cast<uint8_t>(v));
    }
    void Signed(int64_t v) { Var(ZigZag(v)); }
    void Text(const std::string& s) {
        Var(s.size());
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
};

/// Reads the body; the first failure stays in `error` and every later read gives zeros.
class ReplayReader {
public:
    ReplayReader(const uint8_t* data, size_t size) : _data(data), _size(size) {}

    std::string error;
    bool ok() const { return error.empty(); }
    size_t left() const { return _size - _at; }
    size_t at() const { return _at; }

    void Fail(const std::string& what) {
        if (error.empty()) error = what + " (at byte " + std::to_string(ReplayPreambleSize + _at) + ")";
    }
    uint8_t U8() {
        if (!ok()) return 0;
        if (_at >= _size) {
            Fail("the frames end early");
            return 0;
        }
        return _data[_at++];
    }
    uint64_t Fixed(int size) {
        uint64_t v = 0;
        for (int i = 0; i < size; ++i)
            v |= static_cast<uint64_t>(U8()) << (8 * i);
        return v;
    }
    uint64_t Var() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64 && ok(); shift += 7) {
            const uint8_t b = U8();
            v |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        Fail("a number runs on too long");
        return 0;
    }
    /// A count of things each at least `minBytes` long, which the rest of the body must hold.
    uint64_t Count(const char* what, uint64_t max, size_t minBytes) {
        const uint64_t n = Var();
        if (ok() && (n > max || (minBytes > 0 && n > left() / minBytes))) {
            Fail(std::string("the ") + what + " count " + std::to_string(n) + " is more than the file holds");
            return 0;
        }
        return ok() ? n : 0;
    }
    std::string Text(const char* what) {
        const uint64_t n = Count(what, ReplayMaxString, 1);
        if (!ok()) return {};
        std::string s(reinterpret_cast<const char*>(_data + _at), static_cast<size_t>(n));
        _at += static_cast<size_t>(n);
        return s;
    }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
};

void EncodeEvent(ReplayWriter& w, ReplayGuesses& guesses, const ReplayEvent& e) {
    w.U8(static_cast<uint8_t>(e.kind));
    if (HasFinger(e.kind)) w.Signed(e.finger);
    if (HasPosition(e.kind)) {
        ReplayGuess& g = guesses.For(e);
        const uint32_t x = FloatBits(e.position.x), y = FloatBits(e.position.y);
        w.Signed(static_cast<int32_t>(x - g.Predict(0)));
        w.Signed(static_cast<int32_t>(y - g.Predict(1)));
        g.Keep(x, y, e.kind == ReplayEvent::Kind::TouchBegin);
    }
    if (e.kind == ReplayEvent::Kind::Resize) {
        w.Var(static_cast<uint64_t>(e.width));
        w.Var(static_cast<uint64_t>(e.height));
    }
}

bool ReplaySizeFits(uint64_t w, uint64_t h) {
    return w >= ReplayMinSize && h >= ReplayMinSize && w <= ReplayMaxSize && h <= ReplayMaxSize;
}

ReplayEvent DecodeEvent(ReplayReader& r, ReplayGuesses& guesses) {
    ReplayEvent e;
    const uint8_t kind = r.U8();
    if (kind >= ReplayEvent::KindCount) {
        r.Fail("an event of unknown kind " + std::to_string(kind));
        return e;
    }
    e.kind = static_cast<ReplayEvent::Kind>(kind);
    if (HasFinger(e.kind)) {
        const int64_t finger = UnZigZag(r.Var());
        if (finger < -1000000 || finger > 1000000) r.Fail("a finger id out of range");
        e.finger = static_cast<int>(finger);
    }
    if (HasPosition(e.kind)) {
        ReplayGuess& g = guesses.For(e);
        const uint32_t x = g.Predict(0) + static_cast<uint32_t>(UnZigZag(r.Var()));
        const uint32_t y = g.Predict(1) + static_cast<uint32_t>(UnZigZag(r.Var()));
        g.Keep(x, y, e.kind == ReplayEvent::Kind::TouchBegin);
        e.position = {BitsFloat(x), BitsFloat(y)};
        if (!(std::fabs(e.position.x) <= ReplayMaxCoordinate &&
              std::fabs(e.position.y) <= ReplayMaxCoordinate))
            r.Fail("a position off any screen");
    }
    if (e.kind == ReplayEvent::Kind::Resize) {
        const uint64_t w = r.Var(), h = r.Var();
        if (r.ok() && !ReplaySizeFits(w, h)) r.Fail("a screen size out of range");
        e.width = static_cast<int>(w & 0xFFFF);
        e.height = static_cast<int>(h & 0xFFFF);
    }
    return e;
}

} // namespace

uint64_t ReplayFile::Checksum(const uint8_t* data, size_t size) {
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    return h;
}

std::vector<uint8_t> ReplayFile::Encode(const Replay& replay) {
    ReplayWriter body;
    body.Text(replay.gameVersion);
    body.Fixed(replay.seed, 8);
    body.Var(static_cast<uint64_t>(replay.width));
    body.Var(static_cast<uint64_t>(replay.height));
    body.Fixed(replay.contentHash, 8);
    body.Text(replay.scene);
    body.Var(static_cast<uint64_t>(replay.firstLevel));
    body.Var(replay.levels.size());
    for (const std::string& level : replay.levels)
        body.Text(level);
    body.U8(replay.realClock ? 1 : 0);
    body.Var(replay.frames.size());
    ReplayGuesses guesses;
    uint32_t lastDelta = 0;
    size_t next = 0;
    for (const ReplayFrame& f : replay.frames) {
        body.Var(f.before);
        body.Var(f.during);
        if (replay.realClock) {
            const uint32_t bits = FloatBits(f.deltaSeconds);
            body.Signed(static_cast<int32_t>(bits - lastDelta));
            lastDelta = bits;
        }
        for (uint32_t i = 0; i < f.before + f.during && next < replay.events.size(); ++i)
            EncodeEvent(body, guesses, replay.events[next++]);
    }
    ReplayWriter file;
    file.bytes.insert(file.bytes.end(), std::begin(ReplayMagic), std::end(ReplayMagic));
    file.Fixed(Replay::FormatVersion, 2);
    file.Fixed(body.bytes.size(), 4);
    file.bytes.insert(file.bytes.end(), body.bytes.begin(), body.bytes.end());
    file.Fixed(Checksum(file.bytes.data(), file.bytes.size()), 8);
    return std::move(file.bytes);
}

bool ReplayFile::Decode(const uint8_t* data, size_t size, Replay& out, std::string& error) {
    out = Replay{};
    if (size == 0) {
        error = "the file is empty";
        return false;
    }
    if (size < sizeof ReplayMagic || std::memcmp(data, ReplayMagic, sizeof ReplayMagic) != 0) {
        error = "not a replay (it does not start with RPLY)";
        return false;
    }
    if (size < ReplayPreambleSize) {
        error = "truncated: " + std::to_string(size) + " bytes, too short for the header";
        return false;
    }
    const unsigned version = data[4] | (data[5] << 8);
    if (version != Replay::FormatVersion) {
        error = "replay format version " + std::to_string(version) + ", this game reads version " +
                std::to_string(Replay::FormatVersion);
        return false;
    }
    const uint64_t bodySize = static_cast<uint64_t>(data[6]) | (static_cast<uint64_t>(data[7]) << 8) |
                              (static_cast<uint64_t>(data[8]) << 16) | (static_cast<uint64_t>(data[9]) << 24);
    const uint64_t whole = ReplayPreambleSize + bodySize + ReplayChecksumSize;
    if (size < whole) {
        error = "truncated: " + std::to_string(size) + " of " + std::to_string(whole) + " bytes";
        return false;
    }
    if (size > whole) {
        error = std::to_string(size - whole) + " bytes after the end of the replay";
        return false;
    }
    uint64_t stored = 0;
    for (size_t i = 0; i < ReplayChecksumSize; ++i)
        stored |= static_cast<uint64_t>(data[size - ReplayChecksumSize + i]) << (8 * i);
    if (stored != Checksum(data, size - ReplayChecksumSize)) {
        error = "bad checksum: the file is damaged";
        return false;
    }

    ReplayReader r(data + ReplayPreambleSize, static_cast<size_t>(bodySize));
    Replay replay;
    replay.gameVersion = r.Text("game version");
    replay.seed = r.Fixed(8);
    const uint64_t w = r.Var(), h = r.Var();
    if (r.ok() && !ReplaySizeFits(w, h))
        r.Fail("the screen size " + std::to_string(w) + "x" + std::to_string(h));
    replay.width = static_cast<int>(w & 0xFFFF);
    replay.height = static_cast<int>(h & 0xFFFF);
    replay.contentHash = r.Fixed(8);
    replay.scene = r.Text("scene name");
    const uint64_t first = r.Var();
    const uint64_t levels = r.Count("level", ReplayMaxLevels, 1);
    if (r.ok() && first >= levels && !(first == 0 && levels == 0))
        r.Fail("the first level is not in the list");
    replay.firstLevel = static_cast<int>(first & 0xFFFF);
    for (uint64_t i = 0; i < levels && r.ok(); ++i)
        replay.levels.push_back(r.Text("level name"));
    const uint8_t clock = r.U8();
    if (clock > 1) r.Fail("an unknown clock");
    replay.realClock = clock == 1;
    // Each frame takes two bytes at least.
    const uint64_t frames = r.Count("frame", UINT32_MAX, 2);
    replay.frames.reserve(static_cast<size_t>(frames));
    ReplayGuesses guesses;
    uint32_t lastDelta = 0;
    for (uint64_t i = 0; i < frames && r.ok(); ++i) {
        ReplayFrame f;
        const uint64_t before = r.Count("event", UINT32_MAX, 1);
        const uint64_t during = r.Count("event", UINT32_MAX - before, 1);
        if (before + during > r.left()) r.Fail("the event count is more than the file holds");
        f.before = static_cast<uint32_t>(before);
        f.during = static_cast<uint32_t>(during);
        if (replay.realClock) {
            lastDelta += static_cast<uint32_t>(UnZigZag(r.Var()));
            f.deltaSeconds = BitsFloat(lastDelta);
            if (!(f.deltaSeconds >= 0.0f && f.deltaSeconds <= ReplayMaxFrameSeconds))
                r.Fail("a frame time out of range");
        }
        for (uint64_t k = 0; k < before + during && r.ok(); ++k)
            replay.events.push_back(DecodeEvent(r, guesses));
        replay.frames.push_back(f);
    }
    if (r.ok() && r.left() > 0) r.Fail(std::to_string(r.left()) + " bytes after the last frame");
    if (!r.ok()) {
        error = "damaged: " + r.error;
        return false;
    }
    out = std::move(replay);
    return true;
}

bool ReplayFile::Write(const std::filesystem::path& path, const Replay& replay, std::string& error) {
    const std::vector<uint8_t> bytes = Encode(replay);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file)
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool ReplayFile::Read(const std::filesystem::path& path, Replay& out, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "no such file";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        error = "cannot read it";
        return false;
    }
    return Decode(bytes.data(), bytes.size(), out, error);
}

std::string ReplayFile::Mismatch(const Replay& recorded, const Replay& current) {
    std::string out;
    auto hex = [](uint64_t v) {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
        return std::string(text);
    };
    if (recorded.gameVersion != current.gameVersion)
        out += "recorded by game version " + recorded.gameVersion + ", this is " + current.gameVersion + "\n";
    if (recorded.contentHash != current.contentHash)
        out += "recorded with other content: content hash " + hex(recorded.contentHash) +
               ", this content's is " + hex(current.contentHash) + "\n";
    if (!current.levels.empty() && recorded.levels != current.levels) {
        size_t i = 0;
        while (i < recorded.levels.size() && i < current.levels.size() &&
               recorded.levels[i] == current.levels[i])
            ++i;
        const auto name = [](const std::vector<std::string>& l, size_t at) {
            return at < l.size() ? l[at] : std::string("(none)");
        };
        out += "another level list: level " + std::to_string(i + 1) + " was " + name(recorded.levels, i) +
               ", now " + name(current.levels, i) + " (" + std::to_string(recorded.levels.size()) +
               " levels then, " + std::to_string(current.levels.size()) + " now)\n";
    }
    return out;
}

} // namespace game
