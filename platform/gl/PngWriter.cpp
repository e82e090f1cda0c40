#include "PngWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stb/stb_image_write.h>

namespace platform {

namespace {
struct Output {
    std::FILE* file;
    int error; // errno of the first failed write, 0 while all went well
};

void WriteChunk(void* context, void* data, int size) {
    auto* out = static_cast<Output*>(context);
    if (out->error == 0 && size > 0 &&
        std::fwrite(data, 1, static_cast<size_t>(size), out->file) != static_cast<size_t>(size))
        out->error = errno != 0 ? errno : EIO;
}
} // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
    if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "expected " + std::to_string(width) + " x " + std::to_string(height) + " RGBA pixels";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // Every write, the flush and the close are checked: a full disk shows only at one of them.
    Output out{file, 0};
    stbi_flip_vertically_on_write(1);
    bool encoded = stbi_write_png_to_func(WriteChunk, &out, width, height, 4, rgba.data(), width * 4) != 0;
    if (out.error == 0 && std::fflush(file) != 0) out.error = errno;
    if (std::fclose(file) != 0 && out.error == 0) out.error = errno;
    if (!encoded) {
        error = "cannot encode the image for " + path;
        return false;
    }
    if (out.error != 0) {
        error = "cannot write " + path + ": " + std::strerror(out.error);
        return false;
    }
    return true;
}

} // namespace platform
