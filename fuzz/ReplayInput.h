#pragma once
// The replay fuzzer's harness: reads the bytes as a replay file as they are, then sealed as the
// body of one (magic, version, length, checksum around them). What reads must write and read
// back equal; a difference aborts, as a finding.
#include <cstddef>
#include <cstdint>

namespace fuzz {

void ReadReplay(const uint8_t* data, size_t size);

} // namespace fuzz
