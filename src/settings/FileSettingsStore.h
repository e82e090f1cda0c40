#pragma once
// The player's settings as a file: `${XDG_CONFIG_HOME:-~/.config}/rollpaint/player.settings`
// on the desktop (DefaultPath), or any path given. Written whole to a temporary file beside it
// and renamed over it, so a crash mid-write leaves the old settings.
#include "settings/ISettingsStore.h"

#include <filesystem>

namespace game {

class FileSettingsStore final : public ISettingsStore {
public:
    explicit FileSettingsStore(std::filesystem::path path) : _path(std::move(path)) {}

    /// The desktop's place for the file; empty when neither XDG_CONFIG_HOME nor HOME is set.
    static std::filesystem::path DefaultPath();

    std::optional<std::string> Read() override;
    bool Write(const std::string& text) override;
    std::string name() const override { return _path.string(); }

private:
    std::filesystem::path _path;
};

} // namespace game
