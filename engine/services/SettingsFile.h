#pragma once
// Deployment settings: a small text file of `key = value` lines kept beside the game and out of
// the repository, and the process environment. Blank lines and lines starting with '#' are
// skipped; a key is letters, digits, '_' and '.'; a value is the rest of the line with the
// surrounding blanks (and one pair of surrounding double quotes) taken off. A UTF-8 byte-order
// mark at the start is skipped. Values may be secrets, so no error message ever quotes one; the
// file's name is shown escaped (EscapeForLog).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Looks a setting up by name; nullopt when it is not set.
using SettingLookup = std::function<std::optional<std::string>(const std::string& name)>;

/// The process environment (a variable set to the empty string counts as not set).
SettingLookup EnvironmentLookup();

class SettingsFile {
public:
    struct Entry {
        std::string key;
        std::string value;
        int line = 0;
    };

    /// The largest file read; anything longer is an error.
    static constexpr size_t MaxBytes = 64 * 1024;

    /// Parses `text`; `name` is what errors call the file. On a malformed line, returns
    /// nullopt with `error` naming the file and the line ("deploy.settings:3: ...").
    static std::optional<SettingsFile> Parse(const std::string& name, std::string_view text,
                                             std::string& error);
    /// Reads and parses the file. A missing file is no error: an empty result and `exists`
    /// false; so is a symbolic link that leads to no file, with a warning naming the link and
    /// where it points. An unreadable or malformed one gives nullopt and `error`.
    static std::optional<SettingsFile> Load(const std::filesystem::path& path, std::string& error,
                                            bool& exists);

    const std::vector<Entry>& entries() const { return _entries; }
    const Entry* Find(const std::string& key) const;

private:
    std::vector<Entry> _entries;
};

} // namespace engine
