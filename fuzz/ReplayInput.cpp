#include "ReplayInput.h"

#include "replay/ReplayFile.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {
namespace {

void ReadReplayBytes(const uint8_t* data, size_t size) {
    game::Replay replay;
    std::string error;
    if (!game::ReplayFile::Decode(data, size, replay, error)) {
        if (error.empty()) {
            std::fprintf(stderr, "a refused replay without a reason\n");
            std::abort();
        }
        return;
    }
    const std::vector<uint8_t> again = game::ReplayFile::Encode(replay);
    game::Replay back;
    if (!game::ReplayFile::Decode(again.data(), again.size(), back, error) || !(back == replay)) {
        std::fprintf(stderr, "a replay does not read back the same after writing: %s\n", error.c_str());
        std::abort();
    }
}

} // namespace

void ReadReplay(const uint8_t* data, size_t size) {
    ReadReplayBytes(data, size);
    std::vector<uint8_t> sealed = {
        'R', 'P', 'L', 'Y', game::Replay::FormatVersion & 0xFF, game::Replay::FormatVersion >> 8};
    for (int i = 0; i < 4; ++i)
        sealed.push_back(static_cast<uint8_t>(size >> (8 * i)));
    sealed.insert(sealed.end(), data, data + size);
    const uint64_t sum = game::ReplayFile::Checksum(sealed.data(), sealed.size());
    for (int i = 0; i < 8; ++i)
        sealed.push_back(static_cast<uint8_t>(sum >> (8 * i)));
    ReadReplayBytes(sealed.data(), sealed.size());
}

} // namespace fuzz
