#pragma once
// Watches a content folder for edits: each Poll, at most every PollInterval seconds of real time,
// gives the files (relative to the folder, '/'-separated) made, changed or removed since the
// last one. On Linux the kernel's file notifications tell it (a quiet folder costs one read of
// an empty queue a poll, and nothing on the heap); elsewhere it compares the files' sizes and
// modification times with the last poll's. A makers' tool of the desktop window: headless runs
// and the browser do not make one.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace game {

class ContentWatcher {
public:
    static constexpr float PollInterval = 0.25f;

    /// Takes the folder's files as they are now as the first state. Without `notifications`
    /// it compares file stamps wherever it runs.
    explicit ContentWatcher(std::filesystem::path root, bool notifications = true);
    ~ContentWatcher();
    ContentWatcher(const ContentWatcher&) = delete;
    ContentWatcher& operator=(const ContentWatcher&) = delete;

    /// Advances the watcher's clock by `realSeconds`; when a poll is due, gives what changed
    /// since the last one. Empty when nothing changed or no poll was due.
    std::vector<std::string> Poll(float realSeconds);
    /// Gives what changed now, whatever the clock.
    std::vector<std::string> PollNow();
    /// True when the kernel's notifications drive it (false: it compares file stamps).
    bool notified() const { return _notify >= 0; }

private:
    struct Stamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time{};
        bool operator==(const Stamp& o) const { return size == o.size && time == o.time; }
    };
    std::map<std::string, Stamp> Scan() const;
    std::vector<std::string> CompareStamps();
    /// Notifications: watches `folder` and every folder under it.
    void WatchTree(const std::filesystem::path& folder);
    std::vector<std::string> ReadNotifications();

    std::filesystem::path _root;
    std::map<std::string, Stamp> _files;
    float _sinceLast = 0.0f;
    int _notify = -1;
    /// Watched folders by watch descriptor, relative to the root ("" for the root).
    std::map<int, std::string> _folders;
};

} // namespace game
