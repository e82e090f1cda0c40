#pragma once
// A hash of a content folder: every regular file's path under it and its bytes, in path order.
// Two folders hash the same when they hold the same files; a replay names the content it was
// recorded with by it.
#include <cstdint>
#include <filesystem>

namespace game {

uint64_t ContentHash(const std::filesystem::path& folder);

} // namespace game
