#include "PngWriter.h"

#include <stb/stb_image_write.h>

namespace platform {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
    if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "expected " + std::to_string(width) + " x " + std::to_string(height) + " RGBA pixels";
        return false;
    }
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace platform
