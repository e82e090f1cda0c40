#include "settings/FileSettingsStore.h"

#include "core/Log.h"
#include "services/LogEscape.h"
#include "services/SettingsFile.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace game {

namespace fs = std::filesystem;

fs::path FileSettingsStore::DefaultPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config) return fs::path(config) / "rollpaint" / "player.settings";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".config" / "rollpaint" / "player.settings";
    return {};
}

std::optional<std::string> FileSettingsStore::Read() {
    std::error_code error;
    if (!fs::is_regular_file(_path, error)) return std::nullopt;
    if (fs::file_size(_path, error) > engine::SettingsFile::MaxBytes || error) {
        engine::Log::Warning("[Settings] " + engine::EscapeForLog(_path.string()) +
                             " is too large or unreadable; the defaults are used");
        return std::nullopt;
    }
    std::ifstream in(_path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool FileSettingsStore::Write(const std::string& text) {
    std::error_code error;
    fs::create_directories(_path.parent_path(), error);
    fs::path temporary = _path;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            engine::Log::Warning("[Settings] cannot write " + engine::EscapeForLog(temporary.string()) +
                                 "; the settings are kept for this run only");
            return false;
        }
    }
    fs::rename(temporary, _path, error);
    if (error) {
        engine::Log::Warning("[Settings] cannot replace " + engine::EscapeForLog(_path.string()) + ": " +
                             error.message() + "; the settings are kept for this run only");
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

} // namespace game
