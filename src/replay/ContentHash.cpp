#include "ContentHash.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace game {
namespace {

void ContentHashMix(uint64_t& h, const char* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 1099511628211ull;
    }
}

} // namespace

uint64_t ContentHash(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path().lexically_relative(folder).generic_string());
    std::sort(files.begin(), files.end());
    uint64_t h = 14695981039346656037ull;
    std::vector<char> buffer(1 << 16);
    for (const std::string& name : files) {
        ContentHashMix(h, name.c_str(), name.size() + 1);
        std::ifstream file(folder / name, std::ios::binary);
        while (file) {
            file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            ContentHashMix(h, buffer.data(), static_cast<size_t>(file.gcount()));
        }
    }
    return h;
}

} // namespace game
