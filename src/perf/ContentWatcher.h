#pragma once
// Watches a content folder for edits by a cheap poll of its files' sizes and modification
// times: each Poll after the first, at most every PollInterval seconds of real time, gives the
// files (relative to the folder, '/'-separated) made, changed or removed since the last one.
// A makers' tool of the desktop window: headless runs and the browser do not make one.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace game {

class ContentWatcher {
public:
    static constexpr float PollInterval = 0.25f;

    /// Takes the folder's files as they are now as the first state.
    explicit ContentWatcher(std::filesystem::path root);

    /// Advances the watcher's clock by `realSeconds`; when a poll is due, compares the folder
    /// with the last poll. Empty when nothing changed or no poll was due.
    std::vector<std::string> Poll(float realSeconds);
    /// Compares now, whatever the clock.
    std::vector<std::string> PollNow();

private:
    struct Stamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time{};
        bool operator==(const Stamp& o) const { return size == o.size && time == o.time; }
    };
    std::map<std::string, Stamp> Scan() const;

    std::filesystem::path _root;
    std::map<std::string, Stamp> _files;
    float _sinceLast = 0.0f;
};

} // namespace game
