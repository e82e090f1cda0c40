#include "perf/ContentWatcher.h"

#include <system_error>

namespace game {

ContentWatcher::ContentWatcher(std::filesystem::path root) : _root(std::move(root)), _files(Scan()) {}

std::map<std::string, ContentWatcher::Stamp> ContentWatcher::Scan() const {
    std::map<std::string, Stamp> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(_root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code fileError;
        if (!it->is_regular_file(fileError) || fileError) continue;
        Stamp stamp;
        stamp.size = it->file_size(fileError);
        if (fileError) continue;
        stamp.time = it->last_write_time(fileError);
        if (fileError) continue;
        files[std::filesystem::relative(it->path(), _root, fileError).generic_string()] = stamp;
    }
    return files;
}

std::vector<std::string> ContentWatcher::Poll(float realSeconds) {
    _sinceLast += realSeconds;
    if (_sinceLast < PollInterval) return {};
    return PollNow();
}

std::vector<std::string> ContentWatcher::PollNow() {
    _sinceLast = 0.0f;
    std::map<std::string, Stamp> now = Scan();
    std::vector<std::string> changed;
    for (const auto& [path, stamp] : now) {
        auto it = _files.find(path);
        if (it == _files.end() || !(it->second == stamp)) changed.push_back(path);
    }
    for (const auto& [path, stamp] : _files)
        if (!now.count(path)) changed.push_back(path);
    _files = std::move(now);
    return changed;
}

} // namespace game
