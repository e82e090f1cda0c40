#pragma once
// Writes RGBA8 pixels (bottom row first, as GL reads them) to a PNG file.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// False, with `error` set, when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);

} // namespace platform
