#include "perf/ContentWatcher.h"

#include <algorithm>
#include <system_error>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#define ROLLPAINT_INOTIFY 1
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace game {

ContentWatcher::ContentWatcher(std::filesystem::path root, bool notifications) : _root(std::move(root)) {
#ifdef ROLLPAINT_INOTIFY
    _notify = notifications ? inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1;
    if (_notify >= 0) {
        WatchTree(_root);
        if (!_folders.empty()) return;
        close(_notify);
        _notify = -1;
    }
#else
    (void)notifications;
#endif
    _files = Scan();
}

ContentWatcher::~ContentWatcher() {
#ifdef ROLLPAINT_INOTIFY
    if (_notify >= 0) close(_notify);
#endif
}

void ContentWatcher::WatchTree(const std::filesystem::path& folder) {
#ifdef ROLLPAINT_INOTIFY
    std::error_code ec;
    const uint32_t events = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;
    const int wd = inotify_add_watch(_notify, folder.c_str(), events | IN_ONLYDIR);
    if (wd < 0) return;
    const std::string relative =
        folder == _root ? "" : std::filesystem::relative(folder, _root, ec).generic_string();
    _folders[wd] = relative;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError) && !typeError) WatchTree(it->path());
    }
#else
    (void)folder;
#endif
}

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
    return _notify >= 0 ? ReadNotifications() : CompareStamps();
}

std::vector<std::string> ContentWatcher::CompareStamps() {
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

std::vector<std::string> ContentWatcher::ReadNotifications() {
    std::vector<std::string> changed;
#ifdef ROLLPAINT_INOTIFY
    alignas(inotify_event) char buffer[16 * 1024];
    while (true) {
        const ssize_t got = read(_notify, buffer, sizeof buffer);
        if (got <= 0) break; // EAGAIN: the queue is empty
        for (ssize_t at = 0; at < got;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            auto folder = _folders.find(e->wd);
            if (folder == _folders.end() || e->len == 0) continue;
            const std::string path =
                folder->second.empty() ? std::string(e->name) : folder->second + "/" + e->name;
            if (e->mask & IN_ISDIR) {
                // A folder made or moved in: watched from now on, with the files it holds.
                if (e->mask & (IN_CREATE | IN_MOVED_TO)) {
                    WatchTree(_root / path);
                    std::error_code ec;
                    for (auto it = std::filesystem::recursive_directory_iterator(_root / path, ec);
                         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
                        if (it->is_regular_file(ec))
                            changed.push_back(
                                std::filesystem::relative(it->path(), _root, ec).generic_string());
                }
                continue;
            }
            // A file made empty and not yet written reports its close-after-write next.
            if (e->mask & IN_CREATE) continue;
            if (std::find(changed.begin(), changed.end(), path) == changed.end()) changed.push_back(path);
        }
    }
#endif
    return changed;
}

} // namespace game
