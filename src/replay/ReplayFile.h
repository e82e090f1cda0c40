#pragma once
// The replay file: "RPLY", the format version, the length of what follows, the header and the
// frames in a compact form (variable-length numbers, positions as the difference of their bits
// from a straight-line guess), and a 64-bit FNV-1a checksum of everything before it. Reading
// checks all of it and says what is wrong; nothing in a damaged file gets past it.
#include "replay/Replay.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace game {

class ReplayFile {
public:
    static std::vector<uint8_t> Encode(const Replay& replay);
    /// False, with `error` saying what is wrong, for anything but a whole replay of this format.
    static bool Decode(const uint8_t* data, size_t size, Replay& out, std::string& error);

    static bool Write(const std::filesystem::path& path, const Replay& replay, std::string& error);
    static bool Read(const std::filesystem::path& path, Replay& out, std::string& error);

    /// The checksum the file's last 8 bytes hold: FNV-1a over the bytes before them.
    static uint64_t Checksum(const uint8_t* data, size_t size);

    /// Empty when `recorded` can play on this game; else what differs between them (game
    /// version, content, level list), one line each.
    static std::string Mismatch(const Replay& recorded, const Replay& current);
};

} // namespace game
